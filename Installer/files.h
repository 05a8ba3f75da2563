#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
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

/// Size of the pieces ReadFileInPieces hands out.
inline constexpr std::size_t kFileReadPiece = 256 * 1024;

/// Reads the file with read sharing and hands each piece (at most kFileReadPiece bytes) to
/// consume as it arrives, so that memory stays bounded whatever the file's size. A file that
/// cannot be opened gives no piece; a failing read, or one that succeeds with nothing, ends it.
void ReadFileInPieces(const std::wstring& path,
                      const std::function<void(const std::uint8_t*, std::size_t)>& consume);
