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
/// The user's desktop folder: $XDG_DESKTOP_DIR, else the XDG_DESKTOP_DIR line of
/// $XDG_CONFIG_HOME/user-dirs.dirs, else $HOME/Desktop, else "".
std::string DesktopDir();
/// Prefix of machine-wide folders: $PELLAMOR_MACHINE_ROOT without a trailing '/', else "" (the
/// real root).
std::string MachineRoot();

} // namespace posix
