#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

/// A fresh temporary folder for one test, removed with the object. Natively the user's and the
/// machine's folders (HOME, XDG_*, PELLAMOR_MACHINE_ROOT) point into it, so known folders and
/// the registry store are the sandbox's own; under Wine they stay the prefix's.
class Sandbox {
public:
    Sandbox();
    ~Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    /// The sandbox folder.
    const std::wstring& Root() const { return root; }
    /// root joined with a relative path written with '/' (converted to the platform's form).
    std::wstring Path(const std::wstring& relative) const;

private:
    std::wstring root;
};

/// A path whose removal fails for another reason than its absence while the object lives: a
/// folder holding a file kept open without delete sharing (Windows), or a name longer than the
/// file system allows (elsewhere, where root may remove anything).
class Unremovable {
public:
    explicit Unremovable(const Sandbox& sandbox);
    ~Unremovable();
    Unremovable(const Unremovable&) = delete;
    Unremovable& operator=(const Unremovable&) = delete;

    /// The path.
    const std::wstring& Path() const { return path; }

private:
    std::wstring path;
    void* lock = nullptr;
};

/// Keeps an existing file from being removed while the object lives, without touching
/// anything but the file and its folder: held open without delete sharing (Windows), the
/// immutable attribute (as root), or a read-only folder (as another user). Ready() is false
/// when none of these works here.
class LockedFile {
public:
    explicit LockedFile(const std::wstring& path);
    ~LockedFile();
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;
    bool Ready() const { return ready; }

private:
    std::wstring path;
    bool ready = false;
    bool immutable = false;
    void* handle = nullptr;
};

/// Holds an existing file open the way another program does while the object lives: without
/// delete sharing (Windows), or under a lock (flock), which the native stand-in takes for the
/// same. Ready() is false when the file cannot be opened.
class HeldOpen {
public:
    explicit HeldOpen(const std::wstring& path);
    ~HeldOpen();
    HeldOpen(const HeldOpen&) = delete;
    HeldOpen& operator=(const HeldOpen&) = delete;
    bool Ready() const { return ready; }

private:
    bool ready = false;
    void* handle = nullptr;
    int fd = -1;
};

/// The native stand-in's restart: removes, in order, what was registered for removal at the
/// next restart under the sandbox's machine root, ignoring what cannot be removed (as Windows
/// does), then forgets the list. Returns the registered paths. Natively only: Windows tests
/// restart a Wine prefix of their own instead.
std::vector<std::wstring> RestartMachine();

/// Whether known folders and the registry are redirected into each Sandbox (native backend).
bool IsolatedFromSystem();
/// A name no other test run uses (prefix, process id, counter).
std::wstring UniqueName(const std::wstring& prefix);

/// The std::filesystem form of a wide path.
std::filesystem::path ToFsPath(const std::wstring& path);
/// The wide form of a std::filesystem path.
std::wstring FromFsPath(const std::filesystem::path& path);

/// The whole content of a file, or "" when it cannot be read.
std::string ReadTextFile(const std::wstring& path);
/// Writes content into a file, creating its folders.
void WriteTextFile(const std::wstring& path, const std::string& content);
/// Whether path exists (a link counts, even a dangling one).
bool Exists(const std::wstring& path);
/// Makes a file read-only.
void MakeReadOnly(const std::wstring& path);
/// Creates a link to a folder; false when the platform cannot make one here.
bool CreateFolderLink(const std::wstring& target, const std::wstring& link);
/// Creates a link to a file (a symbolic link, on Windows a reparse point); false when the
/// platform cannot make one here.
bool CreateFileLink(const std::wstring& target, const std::wstring& link);
/// One line per entry below folder (relative path, type, size, content digest, permissions),
/// sorted; equal listings mean an unchanged tree.
std::string ChecksumListing(const std::wstring& folder);

/// A program that sleeps for the seconds given by SleeperArguments; the test copies it under
/// other names.
std::wstring SleeperProgram();
/// The arguments that make SleeperProgram sleep for seconds.
std::wstring SleeperArguments(int seconds);
/// The file name extension of programs ("" or ".exe").
std::wstring ProgramExtension();
/// A command line that writes a file named name (a bare name) into its current folder.
std::wstring WriteFileCommand(const std::wstring& name);

/// A copy of SleeperProgram named name in folder (created when missing), running for a minute
/// at most; the object ends it and waits (bounded) until it is gone.
class RunningCopy {
public:
    RunningCopy(const std::wstring& folder, const std::wstring& name);
    ~RunningCopy();
    RunningCopy(const RunningCopy&) = delete;
    RunningCopy& operator=(const RunningCopy&) = delete;

    /// Whether the copy started and shows in the process list.
    bool Started() const { return started; }
    /// The copy's path.
    const std::wstring& Path() const { return program; }

private:
    bool Running() const;

    std::wstring name;
    std::wstring program;
    bool started = false;
};

/// Sets an environment variable of this process, and so of the programs it starts.
void SetEnvironment(const char* name, const std::wstring& value);

/// What stretches every time-out of WaitFor: $PELLAMOR_TEST_TIME_FACTOR when it is a positive
/// number (a slow machine or a sanitizer build), else 1.
double TimeFactor();

/// Waits up to seconds (times TimeFactor) for condition to hold; returns its last answer. No
/// default: a one-argument call must keep reaching the window tests' WaitFor, which handles
/// events while it waits.
template <typename Condition>
bool WaitFor(Condition condition, int seconds);

} // namespace testing_support

#include <chrono>
#include <thread>

template <typename Condition>
bool testing_support::WaitFor(Condition condition, int seconds) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(seconds * TimeFactor()));
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return condition();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}
