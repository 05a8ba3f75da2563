/*
 * Translates folder ids into Linux paths, taking the base folders from the posix environment
 * helpers and returning wide text. Machine-wide folders hang below the machine root; the user's
 * folders come from the home and XDG lookups and stay empty when those find nothing.
 */
#include "system/known_folder.h"

#include "system/posix/environment.h"
#include "system/text.h"

namespace {

std::string Below(const std::string& base, const char* name) {
    // Without this check an unknown base would turn "/autostart" into a folder directly below the
    // root.
    return base.empty() ? std::string() : base + name;
}

} // namespace

std::wstring GetKnownFolder(SystemDirectory id) {
    std::string path;
    switch (id) {
    case SystemDirectory::ProgramFiles:
        path = posix::MachineRoot() + "/opt";
        break;
    case SystemDirectory::UserProgramFiles:
        path = Below(posix::Home(), "/.local/opt");
        break;
    case SystemDirectory::LocalAppData:
        path = posix::DataHome();
        break;
    case SystemDirectory::RoamingAppData:
        path = posix::ConfigHome();
        break;
    case SystemDirectory::ProgramData:
        path = posix::MachineRoot() + "/var/lib";
        break;
    case SystemDirectory::Desktop:
        path = posix::DesktopDir();
        break;
    case SystemDirectory::Programs:
        path = Below(posix::DataHome(), "/applications");
        break;
    case SystemDirectory::Startup:
        path = Below(posix::ConfigHome(), "/autostart");
        break;
    default:
        // An id without a case leaves path empty.
        break;
    }
    return FromUtf8(path);
}
