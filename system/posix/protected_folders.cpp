/*
 * Lists the folders that count as protected and brings paths into a form in which they can be
 * compared. The list joins fixed system folders, the user's folders and those of the folder table,
 * as they are configured and with links unresolved. ComparablePath makes a path absolute,
 * collapses its slashes and then resolves links; the check for a file system root expects a path
 * in that form.
 */
#include "system/protected_folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "system/backend.h"
#include "system/known_folder.h"
#include "system/posix/environment.h"
#include "system/text.h"

namespace {

// The path with runs of '/' collapsed and without a trailing '/' (except "/" itself).
std::string Collapsed(const std::string& path) {
    std::string out;
    for (char c : path) {
        if (c != '/' || out.empty() || out.back() != '/') {
            out += c;
        }
    }
    // "/a//b/" leaves the loop above as "/a/b/" and ends as "/a/b"; the size check keeps "/" from
    // becoming empty.
    while (out.size() > 1 && out.back() == '/') {
        out.pop_back();
    }
    return out;
}

// The real path of an absolute path: links resolved in the longest part that exists, the rest
// appended as written.
std::string RealPath(const std::string& path) {
    if (path.empty() || path == "/") {
        return path;
    }
    // realpath fails when the last part does not exist, and the code below then tries the parent.
    // The result is allocated and must be freed.
    if (char* resolved = realpath(path.c_str(), nullptr)) {
        std::string real = resolved;
        std::free(resolved);
        return real;
    }
    const std::size_t slash = path.rfind('/');
    const std::string parent = slash == 0 ? std::string("/") : path.substr(0, slash);
    const std::string name = path.substr(slash + 1);
    if (name == "." || name == "..") {
        return path; // cannot be resolved as text; compared as written
    }
    // If /srv/link points to /data and holds no "new", "/srv/link/new/x" is shortened until
    // /srv/link resolves, then rebuilt as "/data/new/x". The recursion ends at "/" at the latest,
    // which needs an absolute path.
    const std::string base = RealPath(parent);
    // A base of "/" already supplies the slash; adding another would give "//name".
    return base == "/" ? "/" + name : base + "/" + name;
}

} // namespace

std::vector<std::wstring> ProtectedFolders() {
    const std::string root = posix::MachineRoot();
    std::vector<std::string> folders = {
        "/",
        root,
        root + "/usr",
        root + "/opt",
        root + "/tmp",
        posix::Home(),
        posix::DataHome(),
        posix::ConfigHome(),
        posix::CacheHome(),
        posix::AbsoluteEnv("TMPDIR"),
        posix::DesktopDir(),
        posix::UserDir("XDG_DOCUMENTS_DIR", "/Documents"),
        posix::UserDir("XDG_DOWNLOAD_DIR", "/Downloads"),
        posix::UserDir("XDG_PICTURES_DIR", "/Pictures"),
        posix::UserDir("XDG_MUSIC_DIR", "/Music"),
        posix::UserDir("XDG_VIDEOS_DIR", "/Videos"),
        posix::UserDir("XDG_PUBLICSHARE_DIR", "/Public"),
        posix::UserDir("XDG_TEMPLATES_DIR", "/Templates"),
    };
    std::vector<std::wstring> result;
    for (const std::string& folder : folders) {
        // Unknown folders are empty, and so is the machine root when it is the real one.
        // Duplicates are kept.
        if (!folder.empty()) {
            result.push_back(FromUtf8(folder));
        }
    }
    // The loop relies on Startup having the highest number in the enumeration; an id placed after
    // it would not be visited. Ids without a folder return empty text and are skipped.
    for (int id = 0; id <= static_cast<int>(SystemDirectory::Startup); ++id) {
        if (std::wstring known = GetKnownFolder(static_cast<SystemDirectory>(id)); !known.empty()) {
            result.push_back(std::move(known));
        }
    }
    if (const std::string data = posix::DataHome(); !data.empty()) {
        result.push_back(FromUtf8(data + "/Temp")); // the temporary folder of the folder table
    }
    return result;
}

namespace backend {

std::wstring ComparablePath(const std::wstring& path) {
    if (path.empty()) {
        return {};
    }
    std::string native = ToUtf8(path);
    if (native[0] != '/') {
        char* current = getcwd(nullptr, 0);
        native = std::string(current != nullptr ? current : "") + "/" + native;
        std::free(current);
    }
    // Slashes are collapsed first because RealPath cuts the text at its last slash and would take
    // a trailing one for an empty name.
    return FromUtf8(RealPath(Collapsed(native)));
}

bool IsComparableSeparator(wchar_t c) {
    return c == L'/';
}

bool IsFileSystemRoot(const std::wstring& comparable) {
    if (comparable == L"/") {
        return true;
    }
    // A mount point: another device than its parent, or the same entry as its parent.
    const std::string path = ToUtf8(comparable);
    const std::size_t slash = path.rfind('/');
    const std::string parent = slash == 0 ? std::string("/") : path.substr(0, slash);
    struct stat self {};
    struct stat above {};
    // A path that does not exist, or cannot be examined, is not reported as a root.
    if (stat(path.c_str(), &self) != 0 || stat(parent.c_str(), &above) != 0) {
        return false;
    }
    // With /home on a partition of its own, /home and / have different device numbers. The entry
    // numbers are compared only within one device, where they identify an entry.
    return self.st_dev != above.st_dev || self.st_ino == above.st_ino;
}

} // namespace backend
