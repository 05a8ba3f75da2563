/*
 * Starts child processes with CreateProcessW and hands each back as an object that owns the
 * process handle. Waiting on that object yields the exit code and the text of the error file, and
 * destroying it ends a child that is still running. The same start path serves ordinary programs
 * and a copied sleeper, which keeps its own file undeletable while it runs.
 */
#include "integration/uninstall/program_runner.h"

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "config/command_line.h"
#include "support/system/sandbox.h"
#include "system/text.h"

namespace testing_support {

namespace {

struct HandleCloser {
    void operator()(HANDLE handle) const {
        // CreateFileW reports failure as INVALID_HANDLE_VALUE, which unique_ptr counts as non-null
        // and passes here, so both values are filtered.
        if (handle != nullptr && handle != INVALID_HANDLE_VALUE) {
            CloseHandle(handle);
        }
    }
};
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

class WindowsProgram : public RunningProgram {
public:
    WindowsProgram(UniqueHandle process, std::wstring errors)
        : handle(std::move(process)), errorFile(std::move(errors)) {}
    ~WindowsProgram() override {
        // A zero timeout only polls: WAIT_TIMEOUT means the child is still running.
        // TerminateProcess returns before the process is gone, hence the second wait, of at most
        // five seconds.
        if (handle && WaitForSingleObject(handle.get(), 0) == WAIT_TIMEOUT) {
            TerminateProcess(handle.get(), 1);
            WaitForSingleObject(handle.get(), 5000);
        }
    }

    ProgramResult Wait(int seconds) override {
        ProgramResult result;
        result.started = handle != nullptr;
        // A timeout leaves finished false and the child running, so Wait may be called again.
        if (handle && WaitForSingleObject(handle.get(), static_cast<DWORD>(seconds) * 1000) ==
                          WAIT_OBJECT_0) {
            DWORD code = 0;
            GetExitCodeProcess(handle.get(), &code);
            result.finished = true;
            result.exitCode = static_cast<int>(code);
        }
        if (!errorFile.empty()) {
            result.errorOutput = ReadTextFile(errorFile);
        }
        return result;
    }

private:
    UniqueHandle handle;
    std::wstring errorFile;
};

std::unique_ptr<RunningProgram> StartCommandLine(const std::wstring& program,
                                                 std::wstring commandLine,
                                                 const std::wstring& folder,
                                                 const std::wstring& errorFile) {
    // The TRUE makes the error file's handle inheritable; the child receives it only because
    // CreateProcessW is also told to inherit handles.
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    UniqueHandle errors;
    if (!errorFile.empty()) {
        errors.reset(CreateFileW(errorFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                 CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdError = errors.get();
    PROCESS_INFORMATION info{};
    // CreateProcessW may write into the command line, so it gets the buffer of this function's own
    // copy.
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                        CREATE_NO_WINDOW, nullptr, folder.empty() ? nullptr : folder.c_str(),
                        &startup, &info)) {
        return std::make_unique<WindowsProgram>(UniqueHandle(), errorFile);
    }
    CloseHandle(info.hThread);
    return std::make_unique<WindowsProgram>(UniqueHandle(info.hProcess), errorFile);
}

} // namespace

std::unique_ptr<RunningProgram> StartProgram(const std::wstring& program,
                                             const std::vector<std::wstring>& arguments,
                                             const std::wstring& folder,
                                             const std::wstring& errorFile) {
    // The program comes first because the child takes the first item as argv[0].
    std::wstring commandLine = QuoteArgument(program);
    for (const auto& argument : arguments) {
        commandLine += L" " + QuoteArgument(argument);
    }
    return StartCommandLine(program, commandLine, folder, errorFile);
}

Undeletable::Undeletable(const std::wstring& file) : path(file) {
    // A running program's file cannot be deleted.
    std::filesystem::copy_file(ToFsPath(SleeperProgram()), ToFsPath(path),
                               std::filesystem::copy_options::overwrite_existing);
    // The sleeper's arguments are a ready command-line tail.
    holder = StartCommandLine(path, QuoteArgument(path) + L" " + SleeperArguments(120), L"", L"");
    // Blocks for the full second when the sleeper stays up; an earlier exit sets finished and
    // leaves ready false.
    const ProgramResult state = holder->Wait(1);
    ready = state.started && !state.finished;
}

Undeletable::~Undeletable() {
    // Ends the sleeper through its destructor; the copied file stays on disk.
    holder.reset();
}

std::wstring HostPath(const std::string& linuxPath) {
    // Wine maps Z: to the root by default: "/tmp/a" becomes "Z:\tmp\a".
    std::wstring path = L"Z:" + FromUtf8(linuxPath);
    for (auto& c : path) {
        if (c == L'/') {
            c = L'\\';
        }
    }
    return path;
}

} // namespace testing_support
