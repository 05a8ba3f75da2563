#include <dlfcn.h>

#include <cstdlib>
#include <string>

#include "ui/theme.h"

// GTK has no High Contrast switch of its own: a user chooses a High Contrast theme (GTK's own
// "HighContrast" and "HighContrastInverse", or one of that name from a theme package), by the
// desktop's setting or for one program by GTK_THEME, which takes precedence as it does in GTK.
// The GTK calls are looked up in the already loaded libraries, as in native_control.cpp.
namespace {

bool NamesHighContrast(const std::string& theme) {
    return theme.find("HighContrast") != std::string::npos;
}

std::string SettingsThemeName() {
    using GetDefault = void* (*)();
    using GetProperty = void (*)(void* object, const char* name, ...);
    using Free = void (*)(void* memory);
    const auto getDefault =
        reinterpret_cast<GetDefault>(dlsym(RTLD_DEFAULT, "gtk_settings_get_default"));
    const auto getProperty = reinterpret_cast<GetProperty>(dlsym(RTLD_DEFAULT, "g_object_get"));
    const auto release = reinterpret_cast<Free>(dlsym(RTLD_DEFAULT, "g_free"));
    if (getDefault == nullptr || getProperty == nullptr || release == nullptr) {
        return {};
    }
    void* settings = getDefault();
    if (settings == nullptr) {
        return {};
    }
    char* name = nullptr;
    getProperty(settings, "gtk-theme-name", &name, nullptr);
    std::string theme = name != nullptr ? name : "";
    release(name);
    return theme;
}

} // namespace

bool SystemHighContrast() {
    if (const char* chosen = std::getenv("GTK_THEME"); chosen != nullptr && *chosen != '\0') {
        return NamesHighContrast(chosen);
    }
    return NamesHighContrast(SettingsThemeName());
}
