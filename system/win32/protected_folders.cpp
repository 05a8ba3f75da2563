/*
 * Gathers the system's and the user's important folders and brings paths into a form that can be
 * compared as plain strings. ProtectedFolders returns paths as its sources spell them, possibly
 * with duplicates, so they need ComparablePath before a comparison. IsFileSystemRoot and
 * IsComparableSeparator expect text that has been through ComparablePath, since they look only for
 * backslashes and IsFileSystemRoot compares in upper case.
 */
#include "system/protected_folders.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include "system/backend.h"
#include "system/known_folder.h"
#include "system/registry.h"
#include "system/win32/unique_handle.h"

namespace {

std::wstring KnownFolder(const KNOWNFOLDERID& id) {
    win32::UniqueCoTaskString path;
    if (FAILED(SHGetKnownFolderPath(id, 0, nullptr, path.Put())) || !path) {
        return {};
    }
    return path.Get();
}

// The text a call of the GetTempPathW kind writes, or "" on failure.
template <typename Call>
std::wstring BufferText(Call call) {
    std::wstring buffer(MAX_PATH + 1, L'\0');
    const UINT length = call(buffer.data(), static_cast<UINT>(buffer.size()));
    // Success returns the length without the null; a buffer that is too small returns the size
    // needed, which is at least the buffer's size.
    if (length == 0 || length >= buffer.size()) {
        return {};
    }
    buffer.resize(length);
    return buffer;
}

} // namespace

std::vector<std::wstring> ProtectedFolders() {
    std::vector<std::wstring> folders;
    // Relies on the enumerators running from 0 without gaps and on Startup being the last; one
    // added after it would be left out.
    for (int id = 0; id <= static_cast<int>(SystemDirectory::Startup); ++id) {
        folders.push_back(GetKnownFolder(static_cast<SystemDirectory>(id)));
    }
    if (const std::wstring local = GetKnownFolder(SystemDirectory::LocalAppData); !local.empty()) {
        folders.push_back(local + L"\\Temp"); // the temporary folder of the folder table
    }
    for (const KNOWNFOLDERID* id :
         {&FOLDERID_Profile, &FOLDERID_UserProfiles, &FOLDERID_Documents, &FOLDERID_Downloads,
          &FOLDERID_Pictures, &FOLDERID_Music, &FOLDERID_Videos, &FOLDERID_Public,
          &FOLDERID_PublicDesktop, &FOLDERID_CommonPrograms, &FOLDERID_CommonStartup,
          &FOLDERID_Windows, &FOLDERID_System, &FOLDERID_SystemX86, &FOLDERID_ProgramFilesX86,
          &FOLDERID_ProgramFilesX64, &FOLDERID_ProgramFilesCommon,
          &FOLDERID_ProgramFilesCommonX86}) {
        folders.push_back(KnownFolder(*id));
    }
    folders.push_back(ReadProgramFilesDir(false));
    folders.push_back(ReadProgramFilesDir(true));
    folders.push_back(BufferText(
        [](wchar_t* buffer, UINT size) { return static_cast<UINT>(GetTempPathW(size, buffer)); }));
    folders.push_back(BufferText(GetWindowsDirectoryW));
    folders.push_back(BufferText(GetSystemDirectoryW));
    // Each failed lookup above has added an empty string; they are dropped together here.
    std::erase(folders, std::wstring());
    return folders;
}

namespace backend {

std::wstring ComparablePath(const std::wstring& path) {
    if (path.empty()) {
        return {};
    }
    // Without a buffer the call returns the size including the null, with one the length without
    // it. If either call fails, the path is used as given.
    DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    std::wstring full(length, L'\0');
    length = length == 0 ? 0 : GetFullPathNameW(path.c_str(), length, full.data(), nullptr);
    full = length == 0 || length >= full.size() ? path : full.substr(0, length);
    // Short (8.3) names become long ones where the path exists.
    if (const DWORD needed = GetLongPathNameW(full.c_str(), nullptr, 0); needed != 0) {
        std::wstring longer(needed, L'\0');
        const DWORD written = GetLongPathNameW(full.c_str(), longer.data(), needed);
        if (written != 0 && written < needed) {
            full = longer.substr(0, written);
        }
    }
    for (wchar_t& c : full) {
        if (c == L'/') {
            c = L'\\';
        }
    }
    // The longer prefix must be tested first, as the shorter one matches it too: \\?\UNC\SRV\DATA
    // becomes \\SRV\DATA, not UNC\SRV\DATA.
    if (full.rfind(L"\\\\?\\UNC\\", 0) == 0) {
        full = L"\\\\" + full.substr(8);
    } else if (full.rfind(L"\\\\?\\", 0) == 0) {
        full = full.substr(4);
    }
    while (full.size() > 1 && full.back() == L'\\' && !(full.size() == 3 && full[1] == L':')) {
        full.pop_back();
    }
    if (!full.empty()) {
        // Windows file names normally ignore case, so both sides of a comparison are put in upper
        // case.
        CharUpperBuffW(full.data(), static_cast<DWORD>(full.size()));
    }
    return full;
}

bool IsComparableSeparator(wchar_t c) {
    return c == L'\\';
}

bool IsFileSystemRoot(const std::wstring& comparable) {
    if (comparable.size() <= 3 && comparable.size() >= 2 && comparable[1] == L':') {
        return true; // "C:" or "C:\"
    }
    if (comparable.rfind(L"\\\\", 0) == 0) {
        // "\\server" or "\\server\share": nothing below the share.
        const std::size_t server = comparable.find(L'\\', 2);
        // \\SRV\DATA has no backslash after the share and is a root; \\SRV\DATA\X has one and is
        // not.
        return server == std::wstring::npos ||
               comparable.find(L'\\', server + 1) == std::wstring::npos;
    }
    if (comparable == L"\\") {
        return true;
    }
    // A volume mounted on a folder.
    std::wstring volume(comparable.size() + 2, L'\0');
    // Gives the mount point above the path with a backslash at its end, hence the two extra
    // characters for it and the null. With a volume mounted on C:\MNT, C:\MNT matches after
    // trimming and C:\MNT\X does not.
    if (!GetVolumePathNameW(comparable.c_str(), volume.data(), static_cast<DWORD>(volume.size()))) {
        return false;
    }
    volume.resize(wcslen(volume.c_str()));
    while (volume.size() > 3 && volume.back() == L'\\') {
        volume.pop_back();
    }
    CharUpperBuffW(volume.data(), static_cast<DWORD>(volume.size()));
    return volume == comparable;
}

} // namespace backend
