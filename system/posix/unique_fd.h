#pragma once

// Owner types for the Linux stand-ins' file descriptors and directory streams: each closes its
// resource when it goes, so that no early return or exception leaks one.

#include <dirent.h>
#include <unistd.h>

#include <utility>

namespace posix {

/// Owns one file descriptor (-1 means none).
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int descriptor) : fd(descriptor) {}
    ~UniqueFd() { Reset(); }
    UniqueFd(UniqueFd&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) {
            Reset(std::exchange(other.fd, -1));
        }
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    /// The descriptor, still owned.
    int Get() const { return fd; }
    /// Whether a descriptor is held.
    explicit operator bool() const { return fd >= 0; }
    /// Gives the descriptor up without closing it.
    int Release() { return std::exchange(fd, -1); }
    /// Closes the held descriptor and takes another.
    void Reset(int descriptor = -1) {
        if (fd >= 0) {
            close(fd);
        }
        fd = descriptor;
    }

private:
    int fd = -1;
};

/// Owns one directory stream (null means none).
class UniqueDir {
public:
    UniqueDir() = default;
    explicit UniqueDir(DIR* stream) : dir(stream) {}
    ~UniqueDir() {
        if (dir != nullptr) {
            closedir(dir);
        }
    }
    UniqueDir(UniqueDir&& other) noexcept : dir(std::exchange(other.dir, nullptr)) {}
    UniqueDir& operator=(UniqueDir&& other) noexcept {
        std::swap(dir, other.dir);
        return *this;
    }
    UniqueDir(const UniqueDir&) = delete;
    UniqueDir& operator=(const UniqueDir&) = delete;

    /// The stream, still owned.
    DIR* Get() const { return dir; }
    /// Whether a stream is held.
    explicit operator bool() const { return dir != nullptr; }

private:
    DIR* dir = nullptr;
};

/// A directory stream over an open folder descriptor: on success the stream owns the
/// descriptor; on failure the descriptor stays with fd.
inline UniqueDir OpenDirectoryStream(UniqueFd& fd) {
    UniqueDir dir(fdopendir(fd.Get()));
    if (dir) {
        fd.Release();
    }
    return dir;
}

} // namespace posix
