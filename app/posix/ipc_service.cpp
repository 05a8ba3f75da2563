#include "app/ipc_service.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include <wx/filename.h>
#include <wx/utils.h>

namespace {

// Another user may have created the folder first, or replaced it with a link: only a real
// folder of ours that nobody else may enter is used.
bool IsPrivateFolder(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) {
        return false;
    }
    return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 07777) == 0700;
}

// The user's runtime folder when the session has one; otherwise the temporary folder, in
// which the folder of our own below gets the user's id in its name.
std::string PrivateFolder() {
    wxString base;
    wxString name = wxS("pellamor");
    if (!wxGetEnv(wxS("XDG_RUNTIME_DIR"), &base) || base.empty()) {
        base = wxFileName::GetTempDir();
        name << wxS("-") << geteuid();
    }
    const std::string folder(wxFileName(base, name).GetFullPath().fn_str());
    if (mkdir(folder.c_str(), 0700) == 0) {
        chmod(folder.c_str(), 0700); // the umask may have taken bits away
    } else if (errno != EEXIST) {
        return {};
    }
    return IsPrivateFolder(folder) ? folder : std::string();
}

} // namespace

wxString RaiseServiceName() {
    const std::string folder = PrivateFolder();
    if (folder.empty()) {
        return {};
    }
    const std::string socket = folder + "/62540";
    if (socket.size() >= sizeof(sockaddr_un{}.sun_path)) {
        return {};
    }
    return wxString(socket.c_str(), *wxConvFileName);
}
