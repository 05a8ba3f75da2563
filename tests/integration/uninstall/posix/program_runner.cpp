/*
 * Runs a program as a child process with fork and execv and lets a test wait for it with a time
 * limit. The child's standard error goes to a file that Wait reads back. The process id is
 * positive while there is a child to reap and -1 after Wait has reaped it or when fork failed;
 * Wait and the destructor both go by it.
 */
#include "integration/uninstall/program_runner.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/system/sandbox.h"
#include "system/text.h"

namespace testing_support {

namespace {

class PosixProgram : public RunningProgram {
public:
    PosixProgram(pid_t child, std::wstring errors) : pid(child), errorFile(std::move(errors)) {}
    ~PosixProgram() override {
        // Ends a child that Wait has not reaped, and waits so that no zombie stays behind. The
        // check matters: kill with -1 would signal every process this user may signal.
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }

    ProgramResult Wait(int seconds) override {
        ProgramResult result;
        result.started = pid > 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (pid > 0) {
            int status = 0;
            const pid_t done = waitpid(pid, &status, WNOHANG);
            // With WNOHANG waitpid returns 0 while the child still runs. A child ended by a signal
            // is reported as 128 plus its number, so SIGKILL (9) gives 137.
            if (done == pid) {
                pid = -1;
                result.finished = true;
                // Exit codes are one byte here: 255 is the program's -1.
                result.exitCode = WIFEXITED(status) ? static_cast<signed char>(WEXITSTATUS(status))
                                                    : 128 + WTERMSIG(status);
                break;
            }
            // Checked after the poll, so even a limit of 0 seconds looks once. The child runs on,
            // and finished stays false.
            if (std::chrono::steady_clock::now() > deadline) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        result.errorOutput = ReadTextFile(errorFile);
        return result;
    }

private:
    pid_t pid;
    std::wstring errorFile;
};

} // namespace

std::unique_ptr<RunningProgram> StartProgram(const std::wstring& program,
                                             const std::vector<std::wstring>& arguments,
                                             const std::wstring& folder,
                                             const std::wstring& errorFile) {
    std::vector<std::string> strings{ToUtf8(program)};
    for (const auto& argument : arguments) {
        strings.push_back(ToUtf8(argument));
    }
    // The pointers refer into strings, which must not grow from here on. execv needs the null
    // pointer at the end.
    std::vector<char*> argv;
    for (auto& s : strings) {
        argv.push_back(s.data());
    }
    argv.push_back(nullptr);
    // Converted before fork, so that the child allocates no memory between fork and execv.
    const std::string workFolder = ToUtf8(folder);
    const std::string errors = ToUtf8(errorFile);
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int null = open("/dev/null", O_RDWR);
        if (fd < 0 || null < 0 || chdir(workFolder.c_str()) != 0) {
            _exit(127);
        }
        dup2(null, 0);
        dup2(null, 1);
        dup2(fd, 2);
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit skips the parent's exit handlers and buffered
        // output, which the child has copies of.
        _exit(127);
    }
    return std::make_unique<PosixProgram>(pid, errorFile);
}

Undeletable::Undeletable(const std::wstring& file) : path(file) {
    // Only the file itself: a read-only folder would fail the removal elsewhere first.
    if (geteuid() == 0) {
        // Setting the immutable attribute takes root; for other users ready stays false and the
        // tests skip.
        lock = std::make_unique<LockedFile>(path);
        ready = lock->Ready();
    }
}

// Defined here because unique_ptr needs the complete LockedFile to delete it, and the header only
// declares it.
Undeletable::~Undeletable() = default;

std::wstring HostPath(const std::string& linuxPath) {
    return FromUtf8(linuxPath);
}

} // namespace testing_support
