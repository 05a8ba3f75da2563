/*
 * Plays the server end of the installer's pipe with an overlapped named pipe, so that every wait
 * on it can have a time limit. The pipe exists and is listening before the process is created;
 * then either the connection or the end of the process is awaited. After a connection the request
 * is written and the answer read until the installer closes its end. The exit code is taken last,
 * once the process has ended or been stopped.
 */
#include "installer/pipe_peer.h"

#include <windows.h>

#include <chrono>

#include "Installer/pipe.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr DWORD kLimitMs = 60000;

/// Closes a handle when the scope ends.
struct Handle {
    HANDLE value = nullptr;
    ~Handle() {
        // Both values mean "no handle": CreateNamedPipeW fails with INVALID_HANDLE_VALUE,
        // CreateEventW with null.
        if (value != nullptr && value != INVALID_HANDLE_VALUE) {
            CloseHandle(value);
        }
    }
};

// A path of the Linux side ("/work/...") as Wine sees it ("Z:\work\..."); others unchanged.
std::wstring WindowsPath(const std::string& path) {
    std::wstring out = path.size() > 0 && path[0] == '/' ? L"Z:" : L"";
    for (char c : path) {
        // The step through unsigned char keeps a byte of 0x80 or above from being sign-extended
        // where char is signed.
        out += c == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(c));
    }
    return out;
}

// The impersonation level the client's connection grants this server, or -1.
int ImpersonationLevelOf(HANDLE pipe) {
    if (!ImpersonateNamedPipeClient(pipe)) {
        return -1;
    }
    int level = -1;
    Handle token;
    // The thread has this token only while it impersonates, so it is read before RevertToSelf.
    // TRUE has the access checked against the process's own identity; the client's may not be
    // allowed to open it.
    if (OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token.value)) {
        SECURITY_IMPERSONATION_LEVEL value{};
        DWORD size = 0;
        if (GetTokenInformation(token.value, TokenImpersonationLevel, &value, sizeof value,
                                &size)) {
            level = static_cast<int>(value);
        }
    }
    // Without this the thread would go on with the client's identity for the rest of the run.
    RevertToSelf();
    return level;
}

// Meant for a process that has ended: for a running one Windows reports STILL_ACTIVE (259) as if
// it were the code.
int ExitCodeOf(HANDLE process) {
    DWORD code = 0;
    return GetExitCodeProcess(process, &code) ? static_cast<int>(code) : -1;
}

} // namespace

PeerRun RunInstallerWithPeer(const std::string& installerPath, const PeerScript& script) {
    PeerRun run;
    Handle pipe;
    Handle connected;
    OVERLAPPED overlapped{};
    if (script.serve) {
        const std::wstring name(kPipeName);
        const DWORD mode = script.messageMode ? PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE
                                              : PIPE_TYPE_BYTE | PIPE_READMODE_BYTE;
        pipe.value = CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED,
                                      mode | PIPE_WAIT, 1, 65536, 65536, 0, nullptr);
        // Manual reset: once set, the event stays set until the wait further down looks at it.
        connected.value = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (pipe.value == INVALID_HANDLE_VALUE || connected.value == nullptr) {
            return run;
        }
        overlapped.hEvent = connected.value;
        // An overlapped connect normally returns FALSE with ERROR_IO_PENDING and sets the event
        // later. With ERROR_PIPE_CONNECTED the client is already there and nothing will set the
        // event, so it is set by hand.
        if (!ConnectNamedPipe(pipe.value, &overlapped)) {
            const DWORD error = GetLastError();
            if (error == ERROR_PIPE_CONNECTED) {
                SetEvent(connected.value);
            } else if (error != ERROR_IO_PENDING) {
                return run;
            }
        }
    }

    // The quotes keep a path with spaces together as one argument. CreateProcessW may write into
    // the command line, so it needs a string that can be changed.
    std::wstring command = L"\"" + WindowsPath(installerPath) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    const auto start = Clock::now();
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info)) {
        return run;
    }
    Handle process{info.hProcess};
    Handle thread{info.hThread};

    if (script.serve) {
        // The connection comes first on purpose: when both handles are signalled, the lower index
        // is reported, so an installer that connected and has already ended is still served.
        HANDLE waits[] = {connected.value, process.value};
        if (WaitForMultipleObjects(2, waits, FALSE, kLimitMs) == WAIT_OBJECT_0) {
            // The pipe was opened overlapped; each transfer waits for its own completion.
            auto transfer = [&](bool write, void* buffer, DWORD size, DWORD& done) {
                OVERLAPPED io{};
                Handle event{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
                io.hEvent = event.value;
                const BOOL ok = write ? WriteFile(pipe.value, buffer, size, nullptr, &io)
                                      : ReadFile(pipe.value, buffer, size, nullptr, &io);
                // Pending is the normal case, not a failure. A transfer that finishes at once sets
                // the event too, so both take the same way on.
                if (!ok && GetLastError() != ERROR_IO_PENDING) {
                    return false;
                }
                if (WaitForSingleObject(event.value, kLimitMs) != WAIT_OBJECT_0) {
                    CancelIo(pipe.value);
                    return false;
                }
                return GetOverlappedResult(pipe.value, &io, &done, FALSE) != FALSE;
            };
            // A copy, because the buffer parameter is shared with reading and therefore not const.
            std::vector<std::uint8_t> data = script.send;
            DWORD done = 0;
            if (!data.empty()) {
                transfer(true, data.data(), static_cast<DWORD>(data.size()), done);
            }
            if (script.closeAfterSend) {
                // Closing the server end at once keeps what was sent readable for the
                // installer, while every write of its own fails.
                CloseHandle(pipe.value);
                // Keeps the destructor of pipe from closing the handle a second time.
                pipe.value = nullptr;
            } else {
                std::uint8_t buffer[4096];
                // Ends when the installer closes its end, which makes the read fail, or when
                // nothing arrives within the limit.
                while (transfer(false, buffer, sizeof buffer, done) && done > 0) {
                    // A server may act as its client only once it has read from the pipe.
                    if (script.impersonate && run.received.empty()) {
                        run.impersonationLevel = ImpersonationLevelOf(pipe.value);
                    }
                    run.received.insert(run.received.end(), buffer, buffer + done);
                }
            }
        }
    }

    if (WaitForSingleObject(process.value, kLimitMs) != WAIT_OBJECT_0) {
        TerminateProcess(process.value, 255);
        // TerminateProcess only starts the ending; this gives the process up to 5 s to be gone.
        WaitForSingleObject(process.value, 5000);
        // A stopped installer is reported as -1, not as the 255 it was ended with.
        run.exitCode = -1;
    } else {
        run.exitCode = ExitCodeOf(process.value);
    }
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return run;
}
