/*
 * Works out the user's and the machine's base folders from the environment, with fallbacks below
 * the home folder. An empty result means "no such folder", except for the machine root, where it
 * means the real root. The lookups build on one another: a user folder tries its own variable,
 * then user-dirs.dirs in the configuration folder, then the home folder. Nothing is cached, so a
 * changed variable shows at the next call.
 */
#include "system/posix/environment.h"

#include <cstdlib>
#include <fstream>

namespace posix {

std::string AbsoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/') {
        return {};
    }
    return value;
}

std::string Home() {
    return AbsoluteEnv("HOME");
}

namespace {

std::string WithDefault(const char* name, const char* belowHome) {
    std::string value = AbsoluteEnv(name);
    if (!value.empty()) {
        return value;
    }
    const std::string home = Home();
    return home.empty() ? std::string() : home + belowHome;
}

// The value of key in user-dirs.dirs: a quoted path, absolute or "$HOME/...".
std::string FromUserDirs(const std::string& name) {
    const std::string config = ConfigHome();
    if (config.empty()) {
        return {};
    }
    std::ifstream file(config + "/user-dirs.dirs");
    std::string line;
    const std::string key = name + "=\"";
    while (std::getline(file, line)) {
        // A line shorter than the key compares unequal, so back() is not reached on an empty line.
        if (line.compare(0, key.size(), key) != 0 || line.back() != '"') {
            continue;
        }
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        if (value.compare(0, 6, "$HOME/") == 0 || value == "$HOME") {
            const std::string home = Home();
            // substr(5) drops "$HOME" but keeps the slash: "$HOME/Docs" gives home + "/Docs", and
            // "$HOME" alone gives home itself.
            return home.empty() ? std::string() : home + value.substr(5);
        }
        return value.empty() || value[0] != '/' ? std::string() : value;
    }
    return {};
}

} // namespace

std::string DataHome() {
    return WithDefault("XDG_DATA_HOME", "/.local/share");
}

std::string ConfigHome() {
    return WithDefault("XDG_CONFIG_HOME", "/.config");
}

std::string CacheHome() {
    return WithDefault("XDG_CACHE_HOME", "/.cache");
}

std::string UserDir(const char* key, const char* belowHome) {
    std::string value = AbsoluteEnv(key);
    if (value.empty()) {
        value = FromUserDirs(key);
    }
    if (value.empty()) {
        const std::string home = Home();
        value = home.empty() ? std::string() : home + belowHome;
    }
    return value;
}

std::string DesktopDir() {
    return UserDir("XDG_DESKTOP_DIR", "/Desktop");
}

std::string MachineRoot() {
    std::string root = AbsoluteEnv("PELLAMOR_MACHINE_ROOT");
    // "/srv/box//" becomes "/srv/box" and "/" becomes "", so that callers can append paths that
    // start with a slash.
    while (!root.empty() && root.back() == '/') {
        root.pop_back();
    }
    return root;
}

std::string PendingRemovalList() {
    return MachineRoot() + "/var/lib/pellamor-pending-removals";
}

} // namespace posix
