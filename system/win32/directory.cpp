#include "system/directory.h"

#include <windows.h>

#include "system/backend.h"
#include "system/win32/unique_handle.h"

namespace {

bool IsGone(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// The full path in the form without the length limit ("\\?\C:\..." or "\\?\UNC\...").
std::wstring Extended(const std::wstring& path) {
    if (path.rfind(L"\\\\?\\", 0) == 0 || path.rfind(L"\\\\.\\", 0) == 0) {
        return path;
    }
    DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (length == 0) {
        return path;
    }
    std::wstring full(length, L'\0');
    length = GetFullPathNameW(path.c_str(), length, full.data(), nullptr);
    if (length == 0 || length >= full.size()) {
        return path;
    }
    full.resize(length);
    if (full.rfind(L"\\\\", 0) == 0) {
        return L"\\\\?\\UNC\\" + full.substr(2);
    }
    if (full.size() >= 2 && full[1] == L':') {
        return L"\\\\?\\" + full;
    }
    return full;
}

// path without the separators at its end: a folder given as "C:\\x\\" must not become
// "C:\\x\\\\*", which the extended-length form rejects. ("\\\\?\\C:" still lists the drive.)
std::wstring WithoutTrailingSeparators(std::wstring path) {
    while (!path.empty() && (path.back() == L'\\' || path.back() == L'/')) {
        path.pop_back();
    }
    return path;
}

// path without the "\\?\" prefix of the extended form ("\\?\UNC\" becomes "\\").
std::wstring WithoutExtendedPrefix(const std::wstring& path) {
    if (path.rfind(L"\\\\?\\UNC\\", 0) == 0) {
        return L"\\\\" + path.substr(8);
    }
    if (path.rfind(L"\\\\?\\", 0) == 0) {
        return path.substr(4);
    }
    return path;
}

// The search pattern that lists every entry of a folder.
std::wstring SearchPattern(const std::wstring& folder) {
    return WithoutTrailingSeparators(folder) + L"\\*";
}

// Removes entries depth first. A reparse point (symbolic link, junction, mount point) is
// removed itself and never entered, so nothing outside the tree is touched.
class TreeRemover {
public:
    TreeRemover(backend::RemovalResult& outcome, bool stopAtFirstFailure,
                backend::HeldEntries* heldEntries)
        : result(outcome), stopAtFailure(stopAtFirstFailure), held(heldEntries) {}

    // Removes the entry at path (extended form) with the given attributes; shown is the path
    // for error reports. Returns false when it could not be removed.
    bool RemoveEntry(const std::wstring& path, const std::wstring& shown, DWORD attributes) {
        if (attributes & FILE_ATTRIBUTE_READONLY) {
            SetFileAttributesW(path.c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_READONLY});
        }
        const bool folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        const std::size_t heldBefore = held != nullptr ? held->count : 0;
        if (folder && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
            const bool failedBefore = result.failed;
            if (!RemoveContents(path, shown) || (result.failed && !failedBefore)) {
                return false;
            }
        }
        if (folder ? RemoveDirectoryW(path.c_str()) : DeleteFileW(path.c_str())) {
            ++result.removed;
            return true;
        }
        const DWORD error = GetLastError();
        if (IsGone(error)) {
            return true;
        }
        // A held entry, or a folder that keeps one, goes at the next restart; it is noted at
        // once, so that a later failure cannot hide what the restart will remove.
        if (held != nullptr &&
            ((folder && held->count > heldBefore) ||
             HeldByAnotherProgram(shown, static_cast<int>(error))) &&
            RemoveAtRestart(path, Directory(held->folder)) == 0) {
            ++held->count;
            if (held->noted) {
                held->noted(shown, static_cast<int>(error));
            }
            return true;
        }
        Fail(L"remove", shown, error);
        return false;
    }

private:
    // Empties the folder; returns false to stop.
    bool RemoveContents(const std::wstring& path, const std::wstring& shown) {
        WIN32_FIND_DATAW entry{};
        win32::UniqueFind find(win32::ValidOrNull(
            FindFirstFileExW(SearchPattern(path).c_str(), FindExInfoBasic, &entry,
                             FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH)));
        if (!find) {
            const DWORD error = GetLastError();
            return IsGone(error) || Fail(L"list", shown, error);
        }
        const std::wstring folder = WithoutTrailingSeparators(path);
        const std::wstring shownFolder = WithoutTrailingSeparators(shown);
        do {
            const std::wstring name = entry.cFileName;
            if (name == L"." || name == L"..") {
                continue;
            }
            if (!RemoveEntry(folder + L'\\' + name, shownFolder + L'\\' + name,
                             entry.dwFileAttributes) &&
                stopAtFailure) {
                return false;
            }
        } while (FindNextFileW(find.Get(), &entry));
        const DWORD error = GetLastError();
        return error == ERROR_NO_MORE_FILES || Fail(L"list", shown, error);
    }

    bool Fail(const wchar_t* operation, const std::wstring& path, DWORD error) {
        if (!result.failed) {
            result.failed = true;
            result.operation = operation;
            result.path = path;
            result.code = static_cast<int>(error);
        }
        return !stopAtFailure;
    }

    backend::RemovalResult& result;
    bool stopAtFailure;
    backend::HeldEntries* held;
};

} // namespace

wchar_t Directory::Separator() {
    return L'\\';
}

bool Directory::IsSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

bool Directory::IsAbsolute(const std::wstring& path) {
    const bool drive =
        path.size() >= 3 &&
        ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z')) &&
        path[1] == L':' && IsSeparator(path[2]);
    const bool network = path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]);
    return drive || network;
}

void Directory::RemoveFile() const {
    const std::wstring target = Extended(path);
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (IsGone(error)) {
            return;
        }
        throw FileError(L"remove", path, static_cast<int>(error));
    }
    const bool removed = (attributes & FILE_ATTRIBUTE_DIRECTORY) ? RemoveDirectoryW(target.c_str())
                                                                 : DeleteFileW(target.c_str());
    if (!removed) {
        const DWORD error = GetLastError();
        if (!IsGone(error)) {
            throw FileError(L"remove", path, static_cast<int>(error));
        }
    }
}

EntryType Directory::GetType() const {
    const std::wstring target = Extended(path);
    DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        // A link: ask the object it leads to.
        win32::UniqueHandle file(win32::ValidOrNull(
            CreateFileW(target.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)));
        BY_HANDLE_FILE_INFORMATION information{};
        attributes = file && GetFileInformationByHandle(file.Get(), &information)
                         ? information.dwFileAttributes
                         : INVALID_FILE_ATTRIBUTES;
    }
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (IsGone(error)) {
            return EntryType::Missing;
        }
        throw FileError(L"inspect", path, static_cast<int>(error));
    }
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? EntryType::Directory : EntryType::Other;
}

std::vector<std::wstring> Directory::ListNames() const {
    // A folder given with its trailing separator, as RemoveFileName leaves it.
    WIN32_FIND_DATAW entry{};
    win32::UniqueFind find(win32::ValidOrNull(
        FindFirstFileExW(SearchPattern(Extended(path)).c_str(), FindExInfoBasic, &entry,
                         FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH)));
    if (!find) {
        throw FileError(L"list", path, static_cast<int>(GetLastError()));
    }
    std::vector<std::wstring> names;
    do {
        const std::wstring name = entry.cFileName;
        if (name != L"." && name != L"..") {
            names.push_back(name);
        }
    } while (FindNextFileW(find.Get(), &entry));
    const DWORD error = GetLastError();
    if (error != ERROR_NO_MORE_FILES) {
        throw FileError(L"list", path, static_cast<int>(error));
    }
    return names;
}

namespace backend {

RemovalResult RemoveTree(const std::wstring& path, bool stopAtFailure, HeldEntries* held) {
    RemovalResult result;
    const std::wstring target = Extended(path);
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (!IsGone(error)) {
            result = {0, true, L"inspect", path, static_cast<int>(error)};
        }
        return result;
    }
    TreeRemover(result, stopAtFailure, held).RemoveEntry(target, path, attributes);
    return result;
}

bool IsLockViolation(int errorCode) {
    return errorCode == ERROR_SHARING_VIOLATION || errorCode == ERROR_LOCK_VIOLATION;
}

bool IsAccessDenied(int errorCode) {
    return errorCode == ERROR_ACCESS_DENIED;
}

std::wstring RestartForm(const std::wstring& path, int& error) {
    // The plain form first: GetLongPathNameW expands 8.3 names in it on every system (Wine
    // leaves an extended path as it is), and only a path beyond MAX_PATH needs that form.
    const std::wstring plain = WithoutExtendedPrefix(path);
    const std::wstring asked = plain.size() < MAX_PATH ? plain : Extended(plain);
    const DWORD needed = GetLongPathNameW(asked.c_str(), nullptr, 0);
    std::wstring resolved(needed, L'\0');
    const DWORD written =
        needed == 0 ? 0 : GetLongPathNameW(asked.c_str(), resolved.data(), needed);
    if (written == 0 || written >= needed) {
        error = static_cast<int>(GetLastError());
        return {};
    }
    resolved.resize(written);
    return WithoutExtendedPrefix(resolved);
}

int RegisterRemovalAtRestart(const std::wstring& path) {
    // Writes the session manager's pending operations, which needs administrator rights. The
    // extended form: a path beyond MAX_PATH is refused otherwise.
    if (MoveFileExW(Extended(path).c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT)) {
        return 0;
    }
    return static_cast<int>(GetLastError());
}

int OutsideFolderCode() {
    return ERROR_ACCESS_DENIED;
}

} // namespace backend
