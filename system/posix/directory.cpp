#include "system/directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <utility>

#include "system/backend.h"
#include "system/posix/environment.h"
#include "system/posix/unique_fd.h"
#include "system/text.h"

namespace {

bool IsGone(int error) {
    return error == ENOENT || error == ENOTDIR;
}

using posix::UniqueDir;
using posix::UniqueFd;

// Whether status is that of a running program's image (any process's /proc/<id>/exe).
bool IsRunningImage(const struct stat& status) {
    const UniqueDir proc(opendir("/proc"));
    if (!proc) {
        return false;
    }
    while (dirent* entry = readdir(proc.Get())) {
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9') {
            continue;
        }
        struct stat image {};
        const std::string link = std::string("/proc/") + entry->d_name + "/exe";
        if (stat(link.c_str(), &image) == 0 && image.st_dev == status.st_dev &&
            image.st_ino == status.st_ino) {
            return true;
        }
    }
    return false;
}

// The stand-in for what Windows refuses to delete while another program uses it, which a
// strict removal asks before unlinking (the quiet one skips the cost): a file under another
// open file's lock (flock) stands for one held without delete sharing (EWOULDBLOCK), and an
// executable file that a process runs stands for a running program's image (EACCES, as
// access denied). 0 otherwise. Only regular files are opened: opening a device may act on it.
int HeldError(int parent, const char* name) {
    const UniqueFd fd(
        openat(parent, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd) {
        return 0;
    }
    if (flock(fd.Get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        return EWOULDBLOCK;
    }
    struct stat status {};
    if (fstat(fd.Get(), &status) == 0 && S_ISREG(status.st_mode) && (status.st_mode & 0111) &&
        IsRunningImage(status)) {
        return EACCES;
    }
    return 0;
}

// Registers path, which failed with error, for the restart and notes it in held when it is
// held by another program (or is a folder that keeps a held entry); false otherwise. A name
// that is not UTF-8 is refused: its wide form would register another name.
bool LeaveToRestart(backend::HeldEntries* held, const std::string& path, int error,
                    bool keepsHeld) {
    if (held == nullptr) {
        return false;
    }
    const std::wstring wide = FromUtf8(path);
    if (ToUtf8(wide) != path) {
        return false;
    }
    if ((keepsHeld || HeldByAnotherProgram(wide, error)) &&
        RemoveAtRestart(wide, Directory(held->folder)) == 0) {
        ++held->count;
        if (held->noted) {
            held->noted(wide, error);
        }
        return true;
    }
    return false;
}

// Removes the entries below one open folder, depth first, never leaving its file system and
// never following a link.
class TreeRemover {
public:
    TreeRemover(backend::RemovalResult& outcome, bool stopAtFirstFailure,
                backend::HeldEntries* heldEntries)
        : result(outcome), stopAtFailure(stopAtFirstFailure), held(heldEntries) {}

    // Empties the folder open as fd (path is for error reports); returns false to stop.
    bool RemoveContents(UniqueFd fd, std::string& path, dev_t device) {
        const UniqueDir dir = posix::OpenDirectoryStream(fd);
        if (!dir) {
            return Fail(L"list", path, errno);
        }
        bool keepGoing = true;
        const std::size_t heldAtStart = held != nullptr ? held->count : 0;
        // Entries removed while reading are normally not missed; when the folder still holds
        // something afterwards, one more pass picks it up.
        for (int pass = 0; pass < 2 && keepGoing; ++pass) {
            bool removedAny = false;
            bool failedAny = false;
            rewinddir(dir.Get());
            errno = 0;
            while (dirent* entry = readdir(dir.Get())) {
                const char* name = entry->d_name;
                if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) {
                    continue;
                }
                const std::size_t length = path.size();
                const bool ok = RemoveEntry(dirfd(dir.Get()), name, entry->d_type, path, device);
                path.resize(length);
                if (!ok) {
                    failedAny = true;
                    if (stopAtFailure) {
                        keepGoing = false;
                        break;
                    }
                } else {
                    removedAny = true;
                }
                errno = 0;
            }
            if (keepGoing && errno != 0) {
                keepGoing = Fail(L"list", path, errno);
            }
            // A held entry left to the restart stays, so one more pass would only meet it again.
            if (failedAny || !removedAny || (held != nullptr && held->count > heldAtStart)) {
                break;
            }
        }
        return keepGoing;
    }

private:
    bool Fail(const wchar_t* operation, const std::string& path, int error) {
        if (!result.failed) {
            result.failed = true;
            result.operation = operation;
            result.path = FromUtf8(path);
            result.code = error;
        }
        return !stopAtFailure;
    }

    // Removes one entry of the folder parent; path is the folder's path on entry and is
    // extended by the name. Returns false when the entry could not be removed.
    bool RemoveEntry(int parent, const char* name, unsigned char type, std::string& path,
                     dev_t device) {
        path += '/';
        path += name;
        if (type == DT_UNKNOWN) {
            struct stat status {};
            if (fstatat(parent, name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
                return IsGone(errno) || (Fail(L"inspect", path, errno), false);
            }
            type = S_ISDIR(status.st_mode) ? DT_DIR : DT_REG;
        }
        if (type != DT_DIR) {
            if (const int heldError = stopAtFailure && type == DT_REG ? HeldError(parent, name) : 0;
                heldError != 0) {
                if (LeaveToRestart(held, path, heldError, false)) {
                    return true;
                }
                Fail(L"remove", path, heldError);
                return false;
            }
            if (unlinkat(parent, name, 0) == 0) {
                ++result.removed;
                return true;
            }
            const int error = errno;
            if (error == EISDIR) { // replaced by a folder meanwhile
                type = DT_DIR;
            } else if (IsGone(error)) {
                return true;
            } else {
                if (LeaveToRestart(held, path, error, false)) {
                    return true;
                }
                Fail(L"remove", path, error);
                return false;
            }
        }
        UniqueFd fd(openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!fd) {
            if (errno == ENOTDIR || errno == ELOOP) { // replaced by a file or link meanwhile
                if (unlinkat(parent, name, 0) == 0) {
                    ++result.removed;
                    return true;
                }
            }
            if (IsGone(errno)) {
                return true;
            }
            Fail(L"open", path, errno);
            return false;
        }
        struct stat status {};
        if (fstat(fd.Get(), &status) != 0) {
            Fail(L"inspect", path, errno);
            return false;
        }
        if (status.st_dev != device) {
            // Another file system is mounted here: leave it alone.
            Fail(L"remove", path, EXDEV);
            return false;
        }
        const bool failedBefore = result.failed;
        const std::size_t heldBefore = held != nullptr ? held->count : 0;
        if (!RemoveContents(std::move(fd), path, device) || (result.failed && !failedBefore)) {
            return false;
        }
        if (unlinkat(parent, name, AT_REMOVEDIR) == 0) {
            ++result.removed;
            return true;
        }
        const int error = errno;
        if (IsGone(error) ||
            LeaveToRestart(held, path, error, held != nullptr && held->count > heldBefore)) {
            return true;
        }
        Fail(L"remove", path, error);
        return false;
    }

    backend::RemovalResult& result;
    bool stopAtFailure;
    backend::HeldEntries* held;
};

} // namespace

wchar_t Directory::Separator() {
    return L'/';
}

bool Directory::IsSeparator(wchar_t c) {
    return c == L'/';
}

bool Directory::IsAbsolute(const std::wstring& path) {
    return !path.empty() && path[0] == L'/';
}

void Directory::RemoveFile() const {
    const std::string native = ToUtf8(path);
    struct stat status {};
    if (lstat(native.c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
        if (const int heldError = HeldError(AT_FDCWD, native.c_str()); heldError != 0) {
            throw FileError(L"remove", path, heldError);
        }
    }
    if (unlink(native.c_str()) == 0) {
        return;
    }
    int error = errno;
    if (error == EISDIR || error == EPERM) {
        if (lstat(native.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
            if (rmdir(native.c_str()) == 0) {
                return;
            }
            error = errno;
        }
    }
    if (!IsGone(error)) {
        throw FileError(L"remove", path, error);
    }
}

EntryType Directory::GetType() const {
    struct stat status {};
    if (stat(ToUtf8(path).c_str(), &status) != 0) {
        if (IsGone(errno)) {
            return EntryType::Missing;
        }
        throw FileError(L"inspect", path, errno);
    }
    return S_ISDIR(status.st_mode) ? EntryType::Directory : EntryType::Other;
}

std::vector<std::wstring> Directory::ListNames() const {
    const UniqueDir dir(opendir(ToUtf8(path).c_str()));
    if (!dir) {
        throw FileError(L"list", path, errno);
    }
    std::vector<std::wstring> names;
    errno = 0;
    while (dirent* entry = readdir(dir.Get())) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(FromUtf8(name));
        }
        errno = 0;
    }
    if (errno != 0) {
        throw FileError(L"list", path, errno);
    }
    return names;
}

namespace backend {

RemovalResult RemoveTree(const std::wstring& path, bool stopAtFailure, HeldEntries* held) {
    RemovalResult result;
    std::string native = ToUtf8(path);
    struct stat status {};
    if (lstat(native.c_str(), &status) != 0) {
        if (!IsGone(errno)) {
            result = {0, true, L"inspect", path, errno};
        }
        return result;
    }
    if (!S_ISDIR(status.st_mode)) {
        const int heldError =
            stopAtFailure && S_ISREG(status.st_mode) ? HeldError(AT_FDCWD, native.c_str()) : 0;
        if (heldError != 0) {
            if (!LeaveToRestart(held, native, heldError, false)) {
                result = {0, true, L"remove", path, heldError};
            }
        } else if (unlink(native.c_str()) == 0) {
            result.removed = 1;
        } else if (!IsGone(errno) && !LeaveToRestart(held, native, errno, false)) {
            result = {0, true, L"remove", path, errno};
        }
        return result;
    }
    UniqueFd fd(open(native.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd) {
        if (!IsGone(errno)) {
            result = {0, true, L"open", path, errno};
        }
        return result;
    }
    const std::size_t heldBefore = held != nullptr ? held->count : 0;
    TreeRemover remover(result, stopAtFailure, held);
    if (!remover.RemoveContents(std::move(fd), native, status.st_dev) || result.failed) {
        return result;
    }
    native = ToUtf8(path);
    if (rmdir(native.c_str()) == 0) {
        ++result.removed;
    } else if (!IsGone(errno) &&
               !LeaveToRestart(held, native, errno, held != nullptr && held->count > heldBefore)) {
        result = {result.removed, true, L"remove", path, errno};
    }
    return result;
}

bool IsLockViolation(int errorCode) {
    return errorCode == EWOULDBLOCK;
}

bool IsAccessDenied(int errorCode) {
    // What the stand-in gives for a running program's image (HeldError).
    return errorCode == EACCES;
}

std::wstring RestartForm(const std::wstring& path, int& error) {
    // No short names here; a relative path is made absolute, as the restart has no current
    // folder of this run.
    if (path.empty()) {
        error = ENOENT;
        return {};
    }
    if (path[0] == L'/') {
        return path;
    }
    char* current = getcwd(nullptr, 0);
    if (current == nullptr) {
        error = errno;
        return {};
    }
    const std::wstring absolute = FromUtf8(current) + L"/" + path;
    std::free(current);
    return absolute;
}

int RegisterRemovalAtRestart(const std::wstring& path) {
    // The stand-in of the session manager's pending operations: one path a line, in order, in
    // a list under the machine root that the test support's "restart" carries out. A path with
    // a line break could not be read back as itself.
    for (const wchar_t c : path) {
        if (c < 0x20 || c == 0x7F) {
            return EINVAL;
        }
    }
    const std::string root = posix::MachineRoot();
    for (const std::string& folder : {root + "/var", root + "/var/lib"}) {
        mkdir(folder.c_str(), 0755); // exists on a real machine; a test's root may lack it
    }
    const UniqueFd list(open(posix::PendingRemovalList().c_str(),
                             O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!list) {
        return errno;
    }
    const std::string line = ToUtf8(path) + "\n";
    const ssize_t written = write(list.Get(), line.data(), line.size());
    if (written == static_cast<ssize_t>(line.size())) {
        return 0;
    }
    return written < 0 ? errno : EIO;
}

int OutsideFolderCode() {
    return EPERM;
}

} // namespace backend
