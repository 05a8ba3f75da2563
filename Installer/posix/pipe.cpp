/*
 * Connects to the starting process over a Unix-domain socket that takes the place of the named
 * pipe. OpenPipe turns the pipe name into a socket path, and SocketPipe then carries the bytes,
 * one successful system call per read or write.
 */
#include "Installer/pipe.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <utility>

#include "Installer/posix/owners.h"
#include "Installer/posix/pipe_path.h"

namespace {

/// A connected Unix-domain stream socket, closed with the object.
class SocketPipe final : public SystemPipe {
public:
    explicit SocketPipe(UniqueFd socket) : fd(std::move(socket)) {}

    PieceEnd ReadPiece(void* buffer, std::size_t size, std::size_t& done) override {
        done = 0;
        for (;;) {
            const ssize_t got = recv(fd.Get(), buffer, size, 0);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            // 0 means that the peer closed its end. Both that and an error are reported as Failed,
            // so ReadExact stops.
            if (got <= 0) {
                return PieceEnd::Failed;
            }
            done = static_cast<std::size_t>(got);
            // A stream socket has no message limits, so MoreData never arises here; ReadExact asks
            // again for what is still missing.
            return PieceEnd::Whole;
        }
    }

    bool Write(const void* buffer, std::size_t size, std::size_t& done) override {
        done = 0;
        for (;;) {
            // No SIGPIPE when the server has gone: the failure shows in the result.
            const ssize_t sent = send(fd.Get(), buffer, size, MSG_NOSIGNAL);
            if (sent < 0 && errno == EINTR) {
                continue;
            }
            if (sent < 0) {
                return false;
            }
            done = static_cast<std::size_t>(sent);
            return true;
        }
    }

private:
    UniqueFd fd;
};

} // namespace

std::unique_ptr<IPipe> OpenPipe(std::wstring_view name) {
    // Checked before any socket is created: when the folder does not pass, no connection is
    // attempted.
    if (!IsPrivateFolder(PipeRuntimeFolder())) {
        return nullptr;
    }
    const std::string path = PipeSocketPath(name);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path needs room for its NUL as well, so one exactly as long as sun_path is refused
    // instead of being cut to a different name.
    if (path.size() >= sizeof address.sun_path) {
        return nullptr;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd.Valid() ||
        connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        return nullptr;
    }
    // The descriptor moves into the pipe object; on the failure path above, fd still owns it and
    // closes it.
    return std::make_unique<SocketPipe>(std::move(fd));
}
