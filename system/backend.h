#pragma once

// Operations each platform backend (system/win32, system/posix) provides to the portable code
// of this library. Not for use outside system/.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace backend {

/// Outcome of a tree removal.
struct RemovalResult {
    std::uintmax_t removed = 0; ///< entries removed
    bool failed = false;        ///< whether anything could not be removed
    std::wstring operation;     ///< first failure: operation, path and error code
    std::wstring path;
    int code = 0;
};

/// Where a removal leaves the entries another program holds open (Directory::
/// RemoveTreeLeavingHeld): registered for the restart inside folder, each passed to noted at
/// once and counted.
struct HeldEntries {
    std::wstring folder;                                 ///< the folder being emptied
    std::function<void(const std::wstring&, int)> noted; ///< told each registered path, error
    std::size_t count = 0;                               ///< paths registered so far
};

/// Removes path with everything below it without following links or crossing mount points.
/// A missing path removes nothing. Stops at the first failure when stopAtFailure is set. With
/// held, an entry another program holds open is registered for the next restart and noted
/// there instead of failing.
RemovalResult RemoveTree(const std::wstring& path, bool stopAtFailure, HeldEntries* held = nullptr);

/// Whether errorCode is a sharing or lock violation: another program holds the file.
bool IsLockViolation(int errorCode);
/// Whether errorCode denies access (which a running program's image gives on Windows).
bool IsAccessDenied(int errorCode);
/// path in the form a registration for the restart names it: long names, without the length
/// limit. "" when it cannot be resolved; error then holds the system's error code.
std::wstring RestartForm(const std::wstring& path, int& error);
/// Registers a path in RestartForm for removal at the next restart; 0 or the system's error
/// code.
int RegisterRemovalAtRestart(const std::wstring& path);
/// The error code of a registration refused because the path lies outside its folder.
int OutsideFolderCode();

/// Whether a registry key path names a key below its root: not empty and without an empty
/// part (a leading, trailing or doubled backslash). Tree deletions refuse anything else.
bool IsCompleteKeyPath(const std::wstring& subkey);

/// path in the form in which two paths of the same folder are equal text: absolute, without
/// a trailing separator (except a root), links resolved natively, long and upper-case names
/// on Windows. "" when path is empty.
std::wstring ComparablePath(const std::wstring& path);
/// Whether c separates components in a comparable path.
bool IsComparableSeparator(wchar_t c);
/// Whether a comparable path is a file-system root (a drive, a share, "/").
bool IsFileSystemRoot(const std::wstring& comparable);

/// Every running process as (executable file name, id), in snapshot order.
std::vector<std::pair<std::wstring, std::uint32_t>> SnapshotProcesses();
/// The full image path of a process, or "" when it cannot be read.
std::wstring ProcessImagePath(std::uint32_t id);
/// Ends a process with exit code 0; true when the call succeeded.
bool TerminateProcessById(std::uint32_t id);
/// Creates a process from a command line that fits the command-line buffer.
bool CreateProcessFromCommandLine(const std::wstring& commandLine,
                                  const std::wstring& workingFolder, bool wait);
/// Starts the hidden interpreter that waits delaySeconds and removes folder (already checked);
/// command, when given, receives the started command line.
bool StartFolderRemoval(const std::wstring& folder, const std::wstring& workingFolder,
                        int delaySeconds, std::wstring* command);
/// The real administrator check.
bool IsUserAdmin();

/// Name of the environment variable that names the file in which StartFolderRemoval notes
/// each command it started. Tests read it instead of waiting out the delay; unset in normal
/// runs, where nothing is written.
inline constexpr char startRecordVariable[] = "PELLAMOR_TEST_REMOVAL_LOG";
/// Appends "command<TAB>working folder" as one UTF-8 line to the file named by
/// startRecordVariable, when it is set. Failures are ignored: the record never changes
/// what is run.
void WriteStartRecord(const std::wstring& command, const std::wstring& workingFolder);
/// WriteStartRecord in builds with tests (PELLAMOR_TEST_SEAMS); released programs write nothing.
inline void RecordStart([[maybe_unused]] const std::wstring& command,
                        [[maybe_unused]] const std::wstring& workingFolder) {
#ifdef PELLAMOR_TEST_SEAMS
    WriteStartRecord(command, workingFolder);
#endif
}

} // namespace backend
