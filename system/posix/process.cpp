/*
 * Starts, lists and ends processes with POSIX calls and /proc. The start functions build an
 * argument vector, splitting command-line text where they are given it, and pass it to Run, which
 * sets up the spawn options, starts the child and then either waits for a limited time or leaves
 * the child to a background reaper. No shell takes part except in the delayed folder removal,
 * which uses a fixed script. Success of a start means that the child was started; its exit status
 * is not reported.
 */
#include "system/process.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "system/backend.h"
#include "system/posix/unique_fd.h"
#include "system/text.h"

extern char** environ;

namespace {

constexpr auto waitLimit = std::chrono::milliseconds(120000);

// The target of /proc/<id>/exe, or "".
std::string ExecutablePath(std::uint32_t id) {
    const std::string link = "/proc/" + std::to_string(id) + "/exe";
    std::string target(4096, '\0');
    const ssize_t length = readlink(link.c_str(), target.data(), target.size());
    // readlink adds no NUL and does not report truncation, so a result that fills the buffer is
    // dropped instead of being returned cut short.
    if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) {
        return {};
    }
    target.resize(static_cast<std::size_t>(length));
    return target;
}

// Splits a command-line text into arguments the way Windows programs do: blanks separate
// arguments outside double quotes; 2n backslashes before a quote give n backslashes and the
// quote toggles quoting, 2n+1 give n backslashes and a literal quote; other backslashes are
// literal.
std::vector<std::string> SplitCommandLine(const std::wstring& commandLine) {
    std::vector<std::string> arguments;
    std::wstring current;
    // Kept apart from current because an argument can be empty: a pair of quotes ("") sets this
    // flag without adding a character, and still yields an argument.
    bool inArgument = false;
    bool quoted = false;
    for (std::size_t i = 0; i < commandLine.size(); ++i) {
        const wchar_t c = commandLine[i];
        if (c == L'\\') {
            std::size_t count = 0;
            while (i < commandLine.size() && commandLine[i] == L'\\') {
                ++count;
                ++i;
            }
            // With a\\"b c" the count is 2: one backslash is kept, the quote opens quoting, and
            // the result is the single argument a\b c. Here i stands on the quote, which the
            // loop's own ++i then steps over.
            if (i < commandLine.size() && commandLine[i] == L'"') {
                current.append(count / 2, L'\\');
                if (count % 2 == 1) {
                    current += L'"';
                } else {
                    quoted = !quoted;
                }
            } else {
                current.append(count, L'\\');
                // The inner loop has stopped one past the last backslash; stepping back lets the
                // outer ++i land on that character, which would otherwise be lost.
                --i;
            }
            inArgument = true;
        } else if (c == L'"') {
            quoted = !quoted;
            inArgument = true;
        } else if ((c == L' ' || c == L'\t') && !quoted) {
            if (inArgument) {
                arguments.push_back(ToUtf8(current));
                current.clear();
                inArgument = false;
            }
        } else {
            current += c;
            inArgument = true;
        }
    }
    // The end of the text closes the last argument, even inside an unclosed quote.
    if (inArgument) {
        arguments.push_back(ToUtf8(current));
    }
    return arguments;
}

// Collects a child that nobody waits for, so that it does not stay a zombie.
void ReapLater(pid_t child) {
    // The thread is detached and holds its own copy of the process id, so nothing has to join it
    // or outlive it. waitpid is repeated only when a signal interrupts it.
    std::thread([child] {
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

// Waits up to the limit for child to end; hands it to a reaper when it does not.
void WaitBounded(pid_t child) {
    // waitpid has no timeout, so the child is polled every 10 ms for up to 120 seconds. The steady
    // clock keeps the limit unaffected by changes of the system time.
    const auto deadline = std::chrono::steady_clock::now() + waitLimit;
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        const pid_t done = waitpid(child, &status, WNOHANG);
        // An error other than EINTR means there is no child left to wait for, so polling on would
        // only use up the limit.
        if (done == child || (done < 0 && errno != EINTR)) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The child is not stopped at the limit; it runs on and is collected when it ends.
    ReapLater(child);
}

// Options of one posix_spawn call, released with the object.
class SpawnOptions {
public:
    SpawnOptions() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnOptions() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    // A copy would destroy the same spawn structures twice.
    SpawnOptions(const SpawnOptions&) = delete;
    SpawnOptions& operator=(const SpawnOptions&) = delete;

    void ChangeFolder(const std::string& folder) {
        if (!folder.empty()) {
            // The change of folder takes place in the child, so this process keeps its current
            // folder.
            posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        }
    }
    // A new session, with standard input and output on /dev/null: the child outlives us.
    void Detach() {
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
        for (int fd = 0; fd <= 2; ++fd) {
            // File actions run in the child before the program starts: descriptor 0 is opened for
            // reading, 1 and 2 for writing.
            posix_spawn_file_actions_addopen(&actions, fd, "/dev/null",
                                             fd == 0 ? O_RDONLY : O_WRONLY, 0);
        }
    }

    // Starts arguments[0] (searched in PATH when it has no '/'); true on success.
    bool Spawn(const std::vector<std::string>& arguments, pid_t& child) {
        if (arguments.empty()) {
            return false;
        }
        std::vector<char*> argv;
        for (const std::string& argument : arguments) {
            // The pointers refer to the strings in arguments, which must stay unchanged until the
            // spawn call returns. The cast only satisfies the C signature.
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        // posix_spawnp returns the error number itself, with 0 for success; argv has to end with
        // the null pointer added above.
        return posix_spawnp(&child, argv[0], &actions, &attributes, argv.data(), environ) == 0;
    }

private:
    posix_spawn_file_actions_t actions{};
    posix_spawnattr_t attributes{};
};

bool Run(const std::vector<std::string>& arguments, const std::wstring& folder, bool wait,
         bool detach) {
    SpawnOptions options;
    options.ChangeFolder(ToUtf8(folder));
    if (detach) {
        options.Detach();
    }
    pid_t child = 0;
    if (!options.Spawn(arguments, child)) {
        return false;
    }
    // Both branches see to it that the child is collected; a new path through here must do so too.
    if (wait) {
        WaitBounded(child);
    } else {
        ReapLater(child);
    }
    return true;
}

// The executable that file names: itself when it holds a '/', else the first match in PATH.
std::string FindExecutable(const std::string& file) {
    if (file.empty()) {
        return {};
    }
    if (file.find('/') != std::string::npos) {
        return access(file.c_str(), X_OK) == 0 ? file : std::string();
    }
    const char* path = std::getenv("PATH");
    const std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    // The comparison includes the end so that an empty last entry is visited: "/usr/bin:" has size
    // 9, and the second round starts at 9.
    while (start <= folders.size()) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos) {
            end = folders.size();
        }
        // An empty PATH entry stands for the current folder.
        const std::string folder = end > start ? folders.substr(start, end - start) : ".";
        const std::string candidate = folder + "/" + file;
        struct stat status {};
        // A folder can pass the X_OK test as well, hence the check for a regular file.
        if (stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
            access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        start = end + 1;
    }
    return {};
}

} // namespace

bool ShellRun(const std::wstring& file, const std::wstring& parameters, const std::wstring& folder,
              bool elevated, bool wait, bool /*show*/) {
    std::vector<std::string> arguments;
    if (elevated) {
        // The desktop's elevation helper; without it the start fails.
        const std::string helper = FindExecutable("pkexec");
        if (helper.empty()) {
            return false;
        }
        arguments.push_back(helper);
    }
    std::string program = FindExecutable(ToUtf8(file));
    if (program.empty()) {
        return false;
    }
    // The helper is given an absolute path, so the program does not depend on the folder the
    // helper runs in. realpath allocates its result, which is copied and then freed.
    if (elevated && program[0] != '/') {
        char* absolute = realpath(program.c_str(), nullptr);
        if (absolute == nullptr) {
            return false;
        }
        program = absolute;
        std::free(absolute);
    }
    arguments.push_back(program);
    for (std::string& argument : SplitCommandLine(parameters)) {
        arguments.push_back(std::move(argument));
    }
    return Run(arguments, folder, wait, false);
}

namespace backend {

std::vector<std::pair<std::wstring, std::uint32_t>> SnapshotProcesses() {
    std::vector<std::uint32_t> ids;
    if (const posix::UniqueDir proc(opendir("/proc")); proc) {
        while (dirent* entry = readdir(proc.Get())) {
            char* end = nullptr;
            const unsigned long id = std::strtoul(entry->d_name, &end, 10);
            // Only names that are numbers throughout are processes: "1234" is taken, while "self"
            // is not. Zero and numbers beyond 32 bits are skipped.
            if (end != entry->d_name && *end == '\0' && id != 0 && id <= 0xFFFFFFFFul) {
                ids.push_back(static_cast<std::uint32_t>(id));
            }
        }
    }
    // A fixed order, by process id, so that "the first one met" is well defined.
    std::sort(ids.begin(), ids.end());
    std::vector<std::pair<std::wstring, std::uint32_t>> processes;
    for (std::uint32_t id : ids) {
        const std::string path = ExecutablePath(id);
        // Processes whose exe link cannot be read, such as kernel threads, are left out of the
        // list.
        if (!path.empty()) {
            processes.emplace_back(FromUtf8(path.substr(path.rfind('/') + 1)), id);
        }
    }
    return processes;
}

std::wstring ProcessImagePath(std::uint32_t id) {
    return FromUtf8(ExecutablePath(id));
}

bool TerminateProcessById(std::uint32_t id) {
    // SIGKILL cannot be caught or ignored. True means that the signal was sent, not that the
    // process has already ended.
    return kill(static_cast<pid_t>(id), SIGKILL) == 0;
}

bool CreateProcessFromCommandLine(const std::wstring& commandLine,
                                  const std::wstring& workingFolder, bool wait) {
    return Run(SplitCommandLine(commandLine), workingFolder, wait, false);
}

bool StartFolderRemoval(const std::wstring& folder, const std::wstring& workingFolder,
                        int delaySeconds, std::wstring* startedCommand) {
    // The folder travels as an argument; the script text is fixed.
    const std::vector<std::string> arguments{"/bin/sh",
                                             "-c",
                                             "sleep \"$1\"; rm -rf --one-file-system -- \"$2\"",
                                             "sh",
                                             std::to_string(delaySeconds),
                                             ToUtf8(folder)};
    // The wait happens in the detached shell, so this call returns at once. "sh" fills $0, which
    // makes the delay $1 and the folder $2; "--" keeps rm from reading a folder name as an option,
    // and --one-file-system keeps it off other mounted file systems.
    if (!Run(arguments, workingFolder, false, true)) {
        return false;
    }
    std::wstring command;
    for (const std::string& argument : arguments) {
        // The arguments are joined with blanks and without quoting, so the text serves as a record
        // and cannot be split back reliably.
        command += (command.empty() ? L"" : L" ") + FromUtf8(argument);
    }
    RecordStart(command, workingFolder);
    if (startedCommand != nullptr) {
        *startedCommand = command;
    }
    return true;
}

void WriteStartRecord(const std::wstring& command, const std::wstring& workingFolder) {
    const char* file = std::getenv(startRecordVariable);
    if (file == nullptr || *file == '\0') {
        return;
    }
    // O_APPEND puts each record after the existing ones, O_CLOEXEC keeps the descriptor out of
    // started programs, and mode 0600 limits a newly created file to its owner.
    const posix::UniqueFd out(open(file, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600));
    if (!out) {
        return;
    }
    const std::string line = ToUtf8(command) + "\t" + ToUtf8(workingFolder) + "\n";
    // Recording is best effort: a failed write is ignored.
    [[maybe_unused]] const ssize_t written = write(out.Get(), line.data(), line.size());
}

bool IsUserAdmin() {
    return geteuid() == 0;
}

} // namespace backend
