#pragma once

#include <memory>
#include <string>
#include <vector>

namespace testing_support {

/// A started program: its exit code and what it wrote to standard error.
struct ProgramResult {
    bool started = false;
    bool finished = false;
    int exitCode = 0; ///< as the program returned it: -1 stays -1
    std::string errorOutput;
};

/// A program running in the background.
class RunningProgram {
public:
    virtual ~RunningProgram() = default;
    /// Waits up to seconds for the program to end.
    virtual ProgramResult Wait(int seconds) = 0;
};

/// Starts program with arguments in folder, standard error captured in errorFile.
std::unique_ptr<RunningProgram> StartProgram(const std::wstring& program,
                                             const std::vector<std::wstring>& arguments,
                                             const std::wstring& folder,
                                             const std::wstring& errorFile);

class LockedFile;

/// Keeps a file from being deleted for the object's lifetime: the product running from it on
/// Windows, a LockedFile (immutable attribute, as root) elsewhere. Ready() is false when that
/// is not possible here.
class Undeletable {
public:
    explicit Undeletable(const std::wstring& path);
    ~Undeletable();
    Undeletable(const Undeletable&) = delete;
    Undeletable& operator=(const Undeletable&) = delete;
    bool Ready() const { return ready; }

private:
    std::wstring path;
    bool ready = false;
    std::unique_ptr<RunningProgram> holder;
    std::unique_ptr<LockedFile> lock;
};

/// A path of this machine's file system in the form the tests' programs open (under Wine a
/// Linux path becomes a Z: path).
std::wstring HostPath(const std::string& linuxPath);

} // namespace testing_support
