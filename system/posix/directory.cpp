#include "system/directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "system/backend.h"
#include "system/posix/unique_fd.h"
#include "system/text.h"

namespace {

bool IsGone(int error) {
    return error == ENOENT || error == ENOTDIR;
}

using posix::UniqueDir;
using posix::UniqueFd;

// Removes the entries below one open folder, depth first, never leaving its file system and
// never following a link.
class TreeRemover {
public:
    TreeRemover(backend::RemovalResult& outcome, bool stopAtFirstFailure)
        : result(outcome), stopAtFailure(stopAtFirstFailure) {}

    // Empties the folder open as fd (path is for error reports); returns false to stop.
    bool RemoveContents(UniqueFd fd, std::string& path, dev_t device) {
        const UniqueDir dir = posix::OpenDirectoryStream(fd);
        if (!dir) {
            return Fail(L"list", path, errno);
        }
        bool keepGoing = true;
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
            if (failedAny || !removedAny) {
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
            if (unlinkat(parent, name, 0) == 0) {
                ++result.removed;
                return true;
            }
            if (errno == EISDIR) { // replaced by a folder meanwhile
                type = DT_DIR;
            } else if (IsGone(errno)) {
                return true;
            } else {
                Fail(L"remove", path, errno);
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
        if (!RemoveContents(std::move(fd), path, device) || (result.failed && !failedBefore)) {
            return false;
        }
        if (unlinkat(parent, name, AT_REMOVEDIR) == 0) {
            ++result.removed;
            return true;
        }
        if (IsGone(errno)) {
            return true;
        }
        Fail(L"remove", path, errno);
        return false;
    }

    backend::RemovalResult& result;
    bool stopAtFailure;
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
    if (unlink(native.c_str()) == 0) {
        return;
    }
    int error = errno;
    if (error == EISDIR || error == EPERM) {
        struct stat status {};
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

RemovalResult RemoveTree(const std::wstring& path, bool stopAtFailure) {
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
        if (unlink(native.c_str()) == 0) {
            result.removed = 1;
        } else if (!IsGone(errno)) {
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
    TreeRemover remover(result, stopAtFailure);
    if (!remover.RemoveContents(std::move(fd), native, status.st_dev) || result.failed) {
        return result;
    }
    native = ToUtf8(path);
    if (rmdir(native.c_str()) == 0) {
        ++result.removed;
    } else if (!IsGone(errno)) {
        result = {result.removed, true, L"remove", path, errno};
    }
    return result;
}

} // namespace backend
