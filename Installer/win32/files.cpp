/*
 * Lists a folder's direct entries and streams a file's contents, with owner objects closing the
 * handles on every return. When opening fails, ListFolder returns false and leaves entries
 * untouched, while ReadFileInPieces returns without calling consume.
 */
#include "Installer/files.h"

#include <windows.h>

#include "Installer/win32/owners.h"

const wchar_t kPathSeparator = L'\\';

bool ListFolder(const std::wstring& folder, std::vector<FolderEntry>& entries) {
    WIN32_FIND_DATAW data{};
    const UniqueFind find(ValidOrNull(FindFirstFileW((folder + L"\\*.*").c_str(), &data)));
    if (!find.Valid()) {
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

void ReadFileInPieces(const std::wstring& path,
                      const std::function<void(const std::uint8_t*, std::size_t)>& consume) {
    const UniqueFile file(
        ValidOrNull(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr)));
    if (!file.Valid()) {
        return;
    }
    std::vector<std::uint8_t> piece(kFileReadPiece);
    DWORD got = 0;
    // At the end of the file ReadFile succeeds with got at 0, so the count is what stops the loop.
    while (ReadFile(file.Get(), piece.data(), static_cast<DWORD>(piece.size()), &got, nullptr) &&
           got > 0) {
        // The next read overwrites piece, so consume must copy what it keeps.
        consume(piece.data(), got);
    }
}
