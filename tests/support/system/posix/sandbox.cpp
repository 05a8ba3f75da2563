/*
 * Gives each test a throwaway home and machine folder by pointing the environment variables at a
 * new temporary folder. The other helpers set up what a test of removal needs: paths that cannot
 * be deleted, held files, links, a played restart and a program that just sleeps. The variables
 * belong to the whole process and stay set after a sandbox is gone, so a later sandbox takes over
 * from an earlier one.
 */
#include "support/system/sandbox.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "system/directory.h"
#include "system/posix/environment.h"
#include "system/text.h"

namespace testing_support {

namespace {

void Set(const char* name, const std::string& value) {
    setenv(name, value.c_str(), 1);
}

} // namespace

void SetEnvironment(const char* name, const std::wstring& value) {
    Set(name, ToUtf8(value));
}

Sandbox::Sandbox() {
    std::string folder = (std::filesystem::temp_directory_path() / "pellamor-test-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so folder holds the real path
    // afterwards.
    if (mkdtemp(folder.data()) == nullptr) {
        throw std::runtime_error("cannot create a sandbox folder");
    }
    root = FromUtf8(folder);
    Set("HOME", folder + "/home");
    Set("XDG_DATA_HOME", folder + "/home/.local/share");
    Set("XDG_CONFIG_HOME", folder + "/home/.config");
    Set("XDG_CACHE_HOME", folder + "/home/.cache");
    Set("XDG_DESKTOP_DIR", folder + "/home/Desktop");
    Set("PELLAMOR_MACHINE_ROOT", folder + "/machine");
    std::filesystem::create_directories(folder + "/home");
    std::filesystem::create_directories(folder + "/machine");
}

Sandbox::~Sandbox() {
    std::error_code error;
    // The overload with an error code does not throw for a file that cannot be deleted, which
    // matters in a destructor.
    std::filesystem::remove_all(ToFsPath(root), error);
}

// Linux file systems commonly limit a name to 255 bytes, so a name of 300 makes calls on the path
// fail with an error other than "not found". Nothing is created.
Unremovable::Unremovable(const Sandbox& sandbox) : path(sandbox.Path(std::wstring(300, L'x'))) {}

Unremovable::~Unremovable() = default;

namespace {

// Sets or clears the immutable attribute of a file; false when the file system refuses.
bool SetImmutable(const std::string& file, bool on) {
    const int fd = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        // The flags are read first and written back with one bit changed, so the file's other
        // attributes survive.
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(fd);
    return done;
}

std::string FolderOf(const std::wstring& file) {
    return ToFsPath(file).parent_path().string();
}

} // namespace

LockedFile::LockedFile(const std::wstring& file) : path(file) {
    // Root is not held back by folder permissions, so for root the file itself is made immutable.
    // For other users, deleting needs write permission on the folder, not on the file; the lock
    // then covers all entries of that folder.
    if (geteuid() == 0) {
        immutable = ready = SetImmutable(ToUtf8(path), true);
    } else {
        ready = chmod(FolderOf(path).c_str(), 0555) == 0;
    }
}

LockedFile::~LockedFile() {
    // A lock that was never set is not undone, so the folder's mode stays untouched.
    if (!ready) {
        return;
    }
    if (immutable) {
        SetImmutable(ToUtf8(path), false);
    } else {
        chmod(FolderOf(path).c_str(), 0755);
    }
}

HeldOpen::HeldOpen(const std::wstring& path) {
    fd = open(ToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC);
    // LOCK_NB fails at once when somebody else holds the lock. The lock is advisory: it is noticed
    // by those who ask for it with flock, and it ends when the descriptor is closed.
    ready = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0;
}

HeldOpen::~HeldOpen() {
    if (fd >= 0) {
        close(fd);
    }
}

// Plays the removals that Windows does at a restart, in the order of the list, so a folder goes
// only if its content is listed before it. Returns every listed path, removed or not; without a
// list the result is empty.
std::vector<std::wstring> RestartMachine() {
    const std::string list = posix::PendingRemovalList();
    std::vector<std::wstring> paths;
    std::ifstream in(list);
    for (std::string line; std::getline(in, line);) {
        paths.push_back(FromUtf8(line));
        // A file, or a folder that is empty by now; anything else stays, as on Windows.
        if (unlink(line.c_str()) != 0) {
            rmdir(line.c_str());
        }
    }
    // The list is used up, so a second restart does not repeat it.
    std::remove(list.c_str());
    return paths;
}

bool IsolatedFromSystem() {
    return true;
}

std::wstring UniqueName(const std::wstring& prefix) {
    static std::atomic<int> counter{0};
    // The process id separates test programs running side by side, the counter the calls within
    // one: "key" may give "key-1234-1", then "key-1234-2".
    return prefix + L"-" + std::to_wstring(getpid()) + L"-" + std::to_wstring(++counter);
}

bool CreateFolderLink(const std::wstring& target, const std::wstring& link) {
    std::error_code error;
    std::filesystem::create_directory_symlink(ToFsPath(target), ToFsPath(link), error);
    return !error && std::filesystem::is_symlink(ToFsPath(link), error);
}

bool CreateFileLink(const std::wstring& target, const std::wstring& link) {
    std::error_code error;
    std::filesystem::create_symlink(ToFsPath(target), ToFsPath(link), error);
    return !error && std::filesystem::is_symlink(ToFsPath(link), error);
}

std::wstring SleeperProgram() {
    return L"/bin/sleep";
}

std::wstring SleeperArguments(int seconds) {
    return std::to_wstring(seconds);
}

std::wstring ProgramExtension() {
    return L"";
}

std::wstring WriteFileCommand(const std::wstring& name) {
    // The single quotes let name contain spaces, but not a single quote. A relative name lands in
    // the working folder of the started process.
    return L"/bin/sh -c \"echo written > '" + name + L"'\"";
}

} // namespace testing_support
