#include "Installer/files.h"

#include <windows.h>

#include "Installer/win32/owners.h"

const wchar_t kPathSeparator = L'\\';

bool ListFolder(const std::wstring& folder, std::vector<FolderEntry>& entries) {
    WIN32_FIND_DATAW data{};
    const UniqueFind find(FindFirstFileW((folder + L"\\*.*").c_str(), &data));
    if (find.Get() == INVALID_HANDLE_VALUE) {
        return false;
    }
    entries.clear();
    do {
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L"..") {
            continue;
        }
        entries.push_back({name, (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
    } while (FindNextFileW(find.Get(), &data));
    return true;
}

std::vector<std::uint8_t> ReadWholeFile(const std::wstring& path) {
    std::vector<std::uint8_t> content;
    const UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.Get() == INVALID_HANDLE_VALUE) {
        return content;
    }
    std::uint8_t piece[512];
    DWORD got = 0;
    while (ReadFile(file.Get(), piece, sizeof piece, &got, nullptr) && got > 0) {
        content.insert(content.end(), piece, piece + got);
    }
    return content;
}
