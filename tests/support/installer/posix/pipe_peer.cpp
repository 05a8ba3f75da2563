/*
 * Plays the server end of the installer's pipe over a Unix socket in a temporary runtime folder.
 * The socket listens before the installer is spawned, then the request is sent and the answer
 * collected until the installer closes its end. One deadline, set just before the spawn, bounds
 * the accept loop, the reading and the final wait. The child is reaped in one place or the other:
 * by Exited while no connection has come, or by WaitChild at the end.
 */
#include "installer/pipe_peer.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "Installer/pipe.h"
#include "Installer/posix/pipe_path.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kLimit = std::chrono::seconds(60);

/// Closes a descriptor when the scope ends.
struct Fd {
    int value = -1;
    ~Fd() {
        if (value >= 0) {
            close(value);
        }
    }
};

// Waits for the child with a deadline; kills it when the deadline passes.
int WaitChild(pid_t child, Clock::time_point deadline) {
    // Polls every 5 ms, because waitpid itself takes no timeout. After the kill a blocking wait
    // reaps the child, so no zombie is left.
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        if (Clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return -1;
        }
        usleep(5000);
    }
}

// Checks without blocking. A true result means the child has been reaped and its code stored, so
// nobody may wait for it again; a child ended by a signal gives -1.
bool Exited(pid_t child, int& code) {
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) {
        code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return true;
    }
    return false;
}

} // namespace

PeerRun RunInstallerWithPeer(const std::string& installerPath, const PeerScript& script) {
    PeerRun run;
    // A runtime folder of this run only, handed to the installer through its environment.
    char folderTemplate[] = "/tmp/installer-peer-XXXXXX";
    if (mkdtemp(folderTemplate) == nullptr) {
        return run;
    }
    const std::string folder = folderTemplate;
    const std::string path = PipeSocketPath(folder, kPipeName);
    // The new value replaces an inherited one, which the loop leaves out, so the installer sees
    // the variable once.
    std::vector<std::string> environment = {"XDG_RUNTIME_DIR=" + folder};
    for (char** variable = environ; *variable != nullptr; ++variable) {
        if (std::strncmp(*variable, "XDG_RUNTIME_DIR=", 16) != 0) {
            environment.emplace_back(*variable);
        }
    }
    // These pointers lead into the strings of environment, which must not change or go away before
    // the spawn.
    std::vector<char*> envp;
    for (std::string& variable : environment) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);

    Fd server;
    if (script.serve) {
        // SOCK_CLOEXEC keeps the listening socket out of the installer process.
        server.value = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        if (server.value < 0 ||
            bind(server.value, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(server.value, 1) != 0) {
            rmdir(folder.c_str());
            return run;
        }
    }

    const auto start = Clock::now();
    const auto deadline = start + kLimit;
    pid_t child = 0;
    char* argv[] = {const_cast<char*>(installerPath.c_str()), nullptr};
    if (posix_spawn(&child, installerPath.c_str(), nullptr, nullptr, argv, envp.data()) != 0) {
        rmdir(folder.c_str());
        return run;
    }

    bool exited = false;
    if (script.serve) {
        Fd client;
        // Looks for a connection for 20 ms at a time and checks the child in between, so an
        // installer that ends without connecting does not hold the run until the deadline.
        while (client.value < 0 && !exited && Clock::now() < deadline) {
            pollfd waiting{server.value, POLLIN, 0};
            if (poll(&waiting, 1, 20) == 1) {
                client.value = accept4(server.value, nullptr, nullptr, SOCK_CLOEXEC);
            } else {
                exited = Exited(child, run.exitCode);
            }
        }
        if (client.value >= 0) {
            if (script.closeAfterSend) {
                // Refuse the answer from the start: the installer can read the request, but
                // its writes fail, however fast it is.
                shutdown(client.value, SHUT_RD);
            }
            std::size_t sent = 0;
            // send may take only a part, so the rest is offered again. With MSG_NOSIGNAL an
            // installer that has hung up gives an error here instead of a SIGPIPE that would end
            // the test program.
            while (sent < script.send.size()) {
                const ssize_t n = send(client.value, script.send.data() + sent,
                                       script.send.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) {
                    break;
                }
                sent += static_cast<std::size_t>(n);
            }
            if (script.closeAfterSend) {
                close(client.value);
                // Keeps the destructor of client from closing the same descriptor number a second
                // time.
                client.value = -1;
            } else {
                // Ends the sending direction only: the installer reads end of stream after the
                // request, and its answer can still come in.
                shutdown(client.value, SHUT_WR);
                std::uint8_t buffer[4096];
                while (Clock::now() < deadline) {
                    pollfd readable{client.value, POLLIN, 0};
                    // A quiet 100 ms leads back to the deadline check, so a silent installer
                    // cannot block the loop.
                    if (poll(&readable, 1, 100) != 1) {
                        continue;
                    }
                    const ssize_t n = recv(client.value, buffer, sizeof buffer, 0);
                    // Zero means that the installer has closed its end, the normal finish.
                    if (n <= 0) {
                        break;
                    }
                    run.received.insert(run.received.end(), buffer, buffer + n);
                }
            }
        }
    }
    // A child already reaped by Exited cannot be waited for again; its code is in run.exitCode.
    if (!exited) {
        run.exitCode = WaitChild(child, deadline);
    }
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // The socket file has to go first, since rmdir removes only an empty folder.
    unlink(path.c_str());
    rmdir(folder.c_str());
    return run;
}
