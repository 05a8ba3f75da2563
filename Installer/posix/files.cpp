/*
 * Supplies folder listing and file reading over POSIX calls, converting wide paths to UTF-8 on the
 * way in and names back on the way out. Owner objects close the directory or descriptor on each
 * way out, also when consume throws.
 */
#include "Installer/files.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Installer/posix/owners.h"
#include "Installer/text.h"

// The extern declaration in the header gives this constant external linkage; a const at namespace
// scope would otherwise be local to this file.
const wchar_t kPathSeparator = L'/';

bool ListFolder(const std::wstring& folder, std::vector<FolderEntry>& entries) {
    const std::string path = WideToUtf8(folder);
    const UniqueDir dir(opendir(path.c_str()));
    if (!dir.Valid()) {
        return false;
    }
    entries.clear();
    while (const dirent* entry = readdir(dir.Get())) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        bool isFolder = entry->d_type == DT_DIR;
        // Some file systems do not report the type in the listing. The extra lookup does not
        // follow links, so a link to a parent folder cannot send the walk round in circles.
        if (entry->d_type == DT_UNKNOWN) {
            struct stat info {};
            isFolder = fstatat(dirfd(dir.Get()), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                       S_ISDIR(info.st_mode);
        }
        entries.push_back({Utf8ToWide(name), isFolder});
    }
    // Directory order on these file systems is arbitrary; a sorted listing keeps the walk
    // repeatable.
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    return true;
}

void ReadFileInPieces(const std::wstring& path,
                      const std::function<void(const std::uint8_t*, std::size_t)>& consume) {
    // Non-blocking, so that a FIFO among the files reads as empty instead of waiting.
    const UniqueFd fd(open(WideToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.Valid()) {
        return;
    }
    std::vector<std::uint8_t> piece(kFileReadPiece);
    for (;;) {
        const ssize_t got = read(fd.Get(), piece.data(), piece.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // Both the end of the file (0) and an error end the reading; the caller is not told which,
        // and keeps the pieces already consumed.
        if (got <= 0) {
            break;
        }
        consume(piece.data(), static_cast<std::size_t>(got));
    }
}
