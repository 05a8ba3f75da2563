/*
 * Answers the window tests' platform questions natively, where GTK draws the windows. The GTK, GDK
 * and GObject functions are looked up by name at run time, and where one is not found its caller
 * falls back to a default position, no move or false. PlacedAt reads the frame corner that
 * RequestPlace asks to change, and SwitchSystemHighContrast remembers between calls the theme to
 * go back to.
 */
#include "support/gui/test_platform.h"

#include <dlfcn.h>

#include <string>

#include <wx/uiaction.h>
#include <wx/window.h>

std::wstring SampleInstallFolder() {
    return L"/opt/Olvaren/Pellamor";
}

bool RunsUnderWine() {
    return false;
}

wxPoint PlacedAt(const wxWindow* topLevel) {
    // Looked up in the libraries the toolkit has loaded (no GTK development files to build).
    struct Rectangle {
        // GDK writes its own rectangle through this pointer, so the four ints must keep
        // GdkRectangle's order and size.
        int x, y, width, height;
    };
    static const auto getWindow =
        reinterpret_cast<void* (*)(void*)>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    static const auto getFrame = reinterpret_cast<void (*)(void*, Rectangle*)>(
        dlsym(RTLD_DEFAULT, "gdk_window_get_frame_extents"));
    // A widget has no GDK window until it is realized, so null is an ordinary answer here.
    void* window = getWindow && topLevel->GetHandle() ? getWindow(topLevel->GetHandle()) : nullptr;
    if (window == nullptr || getFrame == nullptr) {
        return wxDefaultPosition;
    }
    Rectangle frame{};
    getFrame(window, &frame);
    return {frame.x, frame.y};
}

void RequestPlace(wxWindow* topLevel, const wxPoint& point) {
    // Straight to the X window: GTK's own move sends nothing when it last asked for the same
    // place, which is the case when the manager centred a window that asked for 0,0.
    static const auto getWindow =
        reinterpret_cast<void* (*)(void*)>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    static const auto move =
        reinterpret_cast<void (*)(void*, int, int)>(dlsym(RTLD_DEFAULT, "gdk_window_move"));
    void* window = getWindow && topLevel->GetHandle() ? getWindow(topLevel->GetHandle()) : nullptr;
    if (move != nullptr && window != nullptr) {
        // This is only a request: PlacedAt may still give the old corner right afterwards.
        move(window, point.x, point.y);
    }
}

void AnswerMessageBoxNo() {
    wxUIActionSimulator().Char(WXK_ESCAPE);
}

bool SwitchSystemHighContrast(bool on) {
    using GetDefault = void* (*)();
    using GetProperty = void (*)(void* object, const char* name, ...);
    using Free = void (*)(void* memory);
    const auto getDefault =
        reinterpret_cast<GetDefault>(dlsym(RTLD_DEFAULT, "gtk_settings_get_default"));
    const auto get = reinterpret_cast<GetProperty>(dlsym(RTLD_DEFAULT, "g_object_get"));
    const auto set = reinterpret_cast<GetProperty>(dlsym(RTLD_DEFAULT, "g_object_set"));
    const auto release = reinterpret_cast<Free>(dlsym(RTLD_DEFAULT, "g_free"));
    void* settings = getDefault != nullptr ? getDefault() : nullptr;
    if (settings == nullptr || get == nullptr || set == nullptr || release == nullptr) {
        return false;
    }
    static std::string before;
    char* name = nullptr;
    get(settings, "gtk-theme-name", &name, nullptr);
    // g_object_get hands over a copy of the name, so it is taken into a string before being freed.
    const std::string current = name != nullptr ? name : "";
    release(name);
    // A second switch on must not save HighContrast as the theme to restore: from Adwaita, on, on,
    // off ends at Adwaita again.
    if (on && current != "HighContrast") {
        before = current;
    }
    const std::string wanted = on ? "HighContrast" : before;
    set(settings, "gtk-theme-name", wanted.c_str(), nullptr);
    return true;
}
