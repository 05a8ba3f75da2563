#pragma once

#include <functional>
#include <utility>

#include <wx/string.h>

class wxWindow;

/// What a control is to a screen reader.
enum class AccessibleRole {
    PushButton,
    CheckButton,
    ComboBox,
    Link,
    StaticText,
    ProgressBar,
    /// A text field; its value is its text.
    Text,
};

/// How a control answers a screen reader. Every text is asked for when the reader asks, so it
/// follows a language switch. Built as AccessibleTraits(role).Name(...).Action(...).
struct AccessibleTraits {
    explicit AccessibleTraits(AccessibleRole controlRole) : role(controlRole) {}

    AccessibleTraits&& Name(std::function<wxString()> f) && {
        name = std::move(f);
        return std::move(*this);
    }
    AccessibleTraits&& Value(std::function<wxString()> f) && {
        value = std::move(f);
        return std::move(*this);
    }
    AccessibleTraits&& Checked(std::function<bool()> f) && {
        checked = std::move(f);
        return std::move(*this);
    }
    AccessibleTraits&& Action(std::function<void()> f) && {
        action = std::move(f);
        return std::move(*this);
    }

    AccessibleRole role;
    /// The name read out; empty: the control's label.
    std::function<wxString()> name;
    /// The value read after the name (the chosen language, the progress); empty: none.
    std::function<wxString()> value;
    /// Whether a check button is checked; empty: never.
    std::function<bool()> checked;
    /// What the default action does (press, toggle, open); empty: the control has none. It runs
    /// after the reader's call has returned, as a user's click would.
    std::function<void()> action;
};

/// The window name the offer screen gives its web view, by which the accessibility tree knows
/// it without linking the web view library (the uninstaller has none).
inline constexpr const char* WebEngineWindowName = "pellamorWebEngine";

/// Gives control an accessible object on systems whose screen readers ask the program
/// (Windows); nothing elsewhere. It goes with the control.
void AttachAccessible(wxWindow* control, AccessibleTraits traits);

/// Makes the window (the main window) the root of the program's accessible tree: it and every
/// window inside it list their children, and a plain label among them is read as static text.
/// Nothing on systems without such a tree.
void AttachAccessibleTree(wxWindow* window);

/// What changed in a control, for the readers following the window.
enum class AccessibleChange {
    /// Its value (the progress bar's percentage).
    Value,
    /// Its name (a message that has just appeared).
    Name,
};

/// Tells screen readers that control has changed, as the system's own controls do (Windows: the
/// standard change event, which readers hear from another process); nothing on systems whose
/// toolkit announces its own widgets. Call it after the change.
void AnnounceChange(wxWindow* control, AccessibleChange change);
