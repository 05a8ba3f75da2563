#pragma once

// Where the Linux stand-ins keep the user's and the machine's folders: the XDG base directories
// and a machine root that tests can move into a sandbox.

#include <string>

namespace posix {

/// The value of an environment variable that holds an absolute path, or "".
std::string AbsoluteEnv(const char* name);
/// $HOME, or "" when unset or relative.
std::string Home();
/// $XDG_DATA_HOME, else $HOME/.local/share, else "".
std::string DataHome();
/// $XDG_CONFIG_HOME, else $HOME/.config, else "".
std::string ConfigHome();
/// $XDG_CACHE_HOME, else $HOME/.cache, else "".
std::string CacheHome();
/// One of the user's folders named in user-dirs.dirs (key e.g. "XDG_DOCUMENTS_DIR"): the
/// environment variable of that name, else the key's line of $XDG_CONFIG_HOME/user-dirs.dirs,
/// else $HOME followed by belowHome, else "".
std::string UserDir(const char* key, const char* belowHome);
/// The user's desktop folder: UserDir("XDG_DESKTOP_DIR", "/Desktop").
std::string DesktopDir();
/// Prefix of machine-wide folders: $PELLAMOR_MACHINE_ROOT without a trailing '/', else "" (the
/// real root).
std::string MachineRoot();
/// The stand-in's list of paths to remove at the next restart:
/// MachineRoot() + "/var/lib/pellamor-pending-removals", one UTF-8 path a line.
std::string PendingRemovalList();

} // namespace posix
