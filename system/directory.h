#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

/// A failed file operation: what was attempted, on which path, and the system's error code
/// (GetLastError on Windows, errno elsewhere).
class FileError : public std::runtime_error {
public:
    FileError(std::wstring failedOperation, std::wstring failedPath, int errorCode);

    /// The operation that failed, e.g. L"remove".
    const std::wstring& Operation() const { return operation; }
    /// The path the operation was applied to.
    const std::wstring& Path() const { return path; }
    /// The system error code.
    int Code() const { return code; }

private:
    std::wstring operation;
    std::wstring path;
    int code;
};

/// What a path names, following symbolic links.
enum class EntryType {
    Missing,   ///< nothing there (or a dangling link)
    Directory, ///< a folder
    Other,     ///< a file or anything else
};

/// One path held as a wide string, with the operations the removal steps need. Recursive
/// removal never follows a symbolic link, junction or mount point out of the tree: a link is
/// removed as a link and what it points to stays untouched.
class Directory {
public:
    Directory() = default;
    /// Takes the path over.
    Directory(std::wstring value) : path(std::move(value)) {}

    /// The path.
    const std::wstring& Path() const { return path; }
    /// Whether the path is empty.
    bool Empty() const { return path.empty(); }

    /// The path followed by name with exactly one separator between them (none added when the
    /// path is empty or already ends in a separator). An absolute name replaces the path.
    Directory Join(const std::wstring& name) const;
    /// The path without its last component; the separator before it stays.
    Directory RemoveFileName() const;

    /// Removes the file, or the folder with everything below it, depth first. Returns the
    /// number of removed entries: 0 for an empty or missing path, and the largest
    /// std::uintmax_t value when anything failed. Never throws.
    std::uintmax_t RemoveTreeQuietly() const noexcept;
    /// Like RemoveTreeQuietly, but stops at the first failure and throws FileError. A missing
    /// path removes nothing and is not an error.
    std::uintmax_t RemoveTreeStrictly() const;
    /// Removes one file or empty folder (a link is removed as a link). A missing path is not an
    /// error; any other failure throws FileError.
    void RemoveFile() const;

    /// Called with each path the moment it is registered for removal at the next restart, and
    /// the system's error code with which its removal failed.
    using RestartNote = std::function<void(const std::wstring&, int)>;
    /// Like RemoveTreeStrictly, except for an entry another program holds open
    /// (HeldByAnotherProgram): that entry is registered for removal at the next restart
    /// (RemoveAtRestart, inside folder), passed to registered at once, and the removal goes on.
    /// A folder that keeps such an entry is registered and passed after it, so the restart
    /// removes it once it is empty. When registering fails, the entry's own failure is thrown;
    /// what was registered before stays registered (and was passed). A path naming a file
    /// removes that file.
    std::uintmax_t RemoveTreeLeavingHeld(const Directory& folder,
                                         const RestartNote& registered) const;

    /// The entry's type, following links. A missing entry is EntryType::Missing; any other
    /// failure throws FileError.
    EntryType GetType() const;
    /// The names of the folder's entries, one level, without "." and "..". Throws FileError
    /// when the folder cannot be listed.
    std::vector<std::wstring> ListNames() const;

    /// The separator this platform puts between components ('\\' on Windows, '/' elsewhere).
    static wchar_t Separator();
    /// Whether c separates components on this platform.
    static bool IsSeparator(wchar_t c);
    /// Whether path is absolute on this platform.
    static bool IsAbsolute(const std::wstring& path);

    friend bool operator==(const Directory&, const Directory&) = default;

private:
    std::wstring path;
};

/// Whether a removal of path that failed with errorCode failed only because another program
/// holds the file open: a sharing or lock violation, or access denied while a running
/// process's image is that very file (Windows refuses to delete it; the native stand-in does
/// the same). A module another process has loaded also gives access denied but is not held
/// here: a 32-bit program cannot list a 64-bit process's modules.
bool HeldByAnotherProgram(const std::wstring& path, int errorCode);

/// Registers path (a file, or a folder that will be empty by then) for removal at the next
/// restart of the machine, after everything registered before it. The path is registered in
/// its long form (no 8.3 names, which may name another entry by then) without the length
/// limit, and only when that form lies inside folder or is folder itself. Returns 0, or the
/// system's error code when the system refuses (for example without administrator rights),
/// when the path cannot be resolved, or when it lies outside folder.
int RemoveAtRestart(const std::wstring& path, const Directory& folder);

/// Whether path is folder or lies inside it, both compared in the system's own way: real paths
/// natively (links resolved where the path exists), full long-name paths without regard to case
/// on Windows. An empty folder contains nothing.
bool LiesWithin(const std::wstring& path, const std::wstring& folder);

/// Whether two paths name the same location when compared component by component: runs of
/// "\\" and "/" count as one separator, letters compare case-sensitively.
bool SamePath(const std::wstring& a, const std::wstring& b);

/// Whether name names one entry inside a folder on every platform, so that joining it can
/// neither leave the folder nor name the folder itself: not empty, no "\\" or "/", no ':'
/// (drive and stream forms), no control character, not only dots and blanks, and no dot or
/// blank at the end (Windows drops those, so "..." and " " would name the folder above).
bool IsValidName(const std::wstring& name);

/// Whether path is a relative path of valid names separated by single "\\" or "/".
bool IsValidRelativePath(const std::wstring& path);

/// Whether path lies strictly below base by names that are all valid, compared as text
/// after base (base itself, or anything reached through "..", is not below it).
bool IsStrictlyBelow(const Directory& path, const Directory& base);
