#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// One entry of a folder listing.
struct FolderEntry {
    /// Name without the folder.
    std::wstring name;
    /// Whether the listing shows a folder (links are not followed).
    bool isFolder = false;
};

/// Separator between a folder and a name in a path of this system.
extern const wchar_t kPathSeparator;

/// Lists the folder in the system's order, without "." and ".."; false when it cannot be read.
bool ListFolder(const std::wstring& folder, std::vector<FolderEntry>& entries);

/// The whole file, read in pieces of 512 bytes with read sharing; a file that cannot be opened
/// gives no bytes, a failing read ends the content there.
std::vector<std::uint8_t> ReadWholeFile(const std::wstring& path);
