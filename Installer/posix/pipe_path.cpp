/*
 * Maps a Windows pipe name to a Unix-domain socket path. The path functions only build strings;
 * IsPrivateFolder is the one that looks at the file system.
 */
#include "Installer/posix/pipe_path.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "Installer/text.h"

std::string PipeRuntimeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // Unset, empty and relative values all lead to the /tmp folder.
    if (runtime != nullptr && runtime[0] == '/') {
        return runtime;
    }
    return "/tmp/pellamor-" + std::to_string(geteuid());
}

std::string PipeSocketPath(const std::string& folder, std::wstring_view pipeName) {
    constexpr std::wstring_view prefix = L"\\\\.\\pipe\\";
    if (pipeName.substr(0, prefix.size()) == prefix) {
        pipeName.remove_prefix(prefix.size());
    }
    std::string name = WideToUtf8(pipeName);
    // A slash would add a folder level: \\.\pipe\a/b becomes pipe.a_b.
    for (char& c : name) {
        if (c == '/') {
            c = '_';
        }
    }
    return folder + "/pipe." + name;
}

std::string PipeSocketPath(std::wstring_view pipeName) {
    return PipeSocketPath(PipeRuntimeFolder(), pipeName);
}

bool IsPrivateFolder(const std::string& folder) {
    // lstat does not follow links, so a symbolic link fails S_ISDIR. Mode 0700 passes; 0750 leaves
    // 050 and fails.
    struct stat info {};
    return lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
           (info.st_mode & 077) == 0;
}
