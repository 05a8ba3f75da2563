#pragma once

// Owner types for the driver installer's Linux stand-ins (the installer shares no code with the
// uninstaller, so it has its own): a file descriptor and a directory stream, each closed when
// its owner goes.

#include <dirent.h>
#include <unistd.h>

#include <utility>

/// Owns one file descriptor (-1 means none).
class UniqueFd {
public:
    explicit UniqueFd(int descriptor) : fd(descriptor) {}
    UniqueFd(UniqueFd&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
    UniqueFd& operator=(UniqueFd&&) = delete;
    ~UniqueFd() {
        if (fd >= 0) {
            close(fd);
        }
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int Get() const { return fd; }
    bool Valid() const { return fd >= 0; }

private:
    int fd;
};

/// Owns one directory stream (null means none).
class UniqueDir {
public:
    explicit UniqueDir(DIR* stream) : dir(stream) {}
    ~UniqueDir() {
        if (dir != nullptr) {
            closedir(dir);
        }
    }
    UniqueDir(const UniqueDir&) = delete;
    UniqueDir& operator=(const UniqueDir&) = delete;

    DIR* Get() const { return dir; }
    bool Valid() const { return dir != nullptr; }

private:
    DIR* dir;
};
