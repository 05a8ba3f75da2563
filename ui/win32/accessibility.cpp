#include "ui/accessibility.h"

#include <windows.h>

#include <cstddef>
#include <utility>
#include <vector>

#include <wx/access.h>
#include <wx/control.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/window.h>

// Screen readers read a window through Active Accessibility: the window answers WM_GETOBJECT
// with an object that lists its children and tells each one's name, role, state and value. The
// toolkit answers with the window's wxAccessible; without one, the system's proxy for the
// window class speaks, and those proxies know nothing of the program's painted controls. So the
// main window gets an object that lists its children, and every window below it gets one when
// a reader first reaches it: the program's controls their own (AttachAccessible), a label one
// of static text, a text field one of text with its content as value, anything else one that
// lists its children in turn.
namespace {

wxAccessible* AccessibleOf(wxWindow* window);

/// The state flags every window shares: hidden (also when a parent is hidden), unavailable.
long WindowState(const wxWindow* window) {
    long state = 0;
    if (!window->IsShownOnScreen()) {
        state |= wxACC_STATE_SYSTEM_INVISIBLE;
    }
    if (!window->IsEnabled()) {
        state |= wxACC_STATE_SYSTEM_UNAVAILABLE;
    }
    return state;
}

/// The parts both kinds of object answer alike: location and parent.
class WindowAccessible : public wxAccessible {
public:
    explicit WindowAccessible(wxWindow* window) : wxAccessible(window) {}

    wxAccStatus GetLocation(wxRect& rect, int elementId) override {
        if (elementId != wxACC_SELF) {
            return wxACC_INVALID_ARG;
        }
        rect = GetWindow()->GetScreenRect();
        return wxACC_OK;
    }

    wxAccStatus GetParent(wxAccessible** parent) override {
        wxWindow* parentWindow = GetWindow()->GetParent();
        *parent = GetWindow()->IsTopLevel() || parentWindow == nullptr ? nullptr
                                                                       : AccessibleOf(parentWindow);
        return wxACC_OK;
    }
};

/// One of the program's controls: a leaf answering from its traits.
class ControlAccessible : public WindowAccessible {
public:
    ControlAccessible(wxWindow* control, AccessibleTraits accessibleTraits)
        : WindowAccessible(control), traits(std::move(accessibleTraits)) {}

    wxAccStatus GetChildCount(int* count) override {
        *count = 0;
        return wxACC_OK;
    }

    wxAccStatus GetChild(int childId, wxAccessible** child) override {
        if (childId != wxACC_SELF) {
            return wxACC_INVALID_ARG;
        }
        *child = this;
        return wxACC_OK;
    }

    wxAccStatus GetName(int childId, wxString* name) override {
        if (childId != wxACC_SELF) {
            return wxACC_INVALID_ARG;
        }
        if (traits.name) {
            *name = traits.name();
        } else if (const auto* control = wxDynamicCast(GetWindow(), wxControl)) {
            *name = control->GetLabelText();
        } else {
            *name = GetWindow()->GetLabel();
        }
        return wxACC_OK;
    }

    wxAccStatus GetRole(int childId, wxAccRole* role) override {
        if (childId != wxACC_SELF) {
            return wxACC_INVALID_ARG;
        }
        switch (traits.role) {
        case AccessibleRole::PushButton:
            *role = wxROLE_SYSTEM_PUSHBUTTON;
            break;
        case AccessibleRole::CheckButton:
            *role = wxROLE_SYSTEM_CHECKBUTTON;
            break;
        case AccessibleRole::ComboBox:
            *role = wxROLE_SYSTEM_COMBOBOX;
            break;
        case AccessibleRole::Link:
            *role = wxROLE_SYSTEM_LINK;
            break;
        case AccessibleRole::StaticText:
            *role = wxROLE_SYSTEM_STATICTEXT;
            break;
        case AccessibleRole::ProgressBar:
            *role = wxROLE_SYSTEM_PROGRESSBAR;
            break;
        case AccessibleRole::Text:
            *role = wxROLE_SYSTEM_TEXT;
            break;
        }
        return wxACC_OK;
    }

    wxAccStatus GetState(int childId, long* state) override {
        if (childId != wxACC_SELF) {
            return wxACC_INVALID_ARG;
        }
        wxWindow* control = GetWindow();
        *state = WindowState(control);
        switch (traits.role) {
        case AccessibleRole::StaticText:
        case AccessibleRole::ProgressBar:
            *state |= wxACC_STATE_SYSTEM_READONLY;
            break;
        case AccessibleRole::CheckButton:
            if (traits.checked && traits.checked()) {
                *state |= wxACC_STATE_SYSTEM_CHECKED;
            }
            [[fallthrough]];
        default:
            if (control->IsFocusable()) {
                *state |= wxACC_STATE_SYSTEM_FOCUSABLE;
            }
            if (control->HasFocus()) {
                *state |= wxACC_STATE_SYSTEM_FOCUSED;
            }
        }
        return wxACC_OK;
    }

    wxAccStatus GetValue(int childId, wxString* value) override {
        if (childId != wxACC_SELF) {
            return wxACC_INVALID_ARG;
        }
        if (!traits.value) {
            return wxACC_NOT_SUPPORTED;
        }
        *value = traits.value();
        return wxACC_OK;
    }

    wxAccStatus GetDefaultAction(int childId, wxString* actionName) override {
        if (childId != wxACC_SELF) {
            return wxACC_INVALID_ARG;
        }
        if (!traits.action) {
            actionName->clear();
            return wxACC_OK;
        }
        // The verbs Windows' own controls name (readers show them, rarely speak them).
        switch (traits.role) {
        case AccessibleRole::CheckButton:
            *actionName = traits.checked && traits.checked() ? "Uncheck" : "Check";
            break;
        case AccessibleRole::Link:
            *actionName = "Jump";
            break;
        default:
            *actionName = "Press";
        }
        return wxACC_OK;
    }

    wxAccStatus DoDefaultAction(int childId) override {
        if (childId != wxACC_SELF) {
            return wxACC_INVALID_ARG;
        }
        wxWindow* control = GetWindow();
        if (!traits.action) {
            return wxACC_NOT_SUPPORTED;
        }
        if (!control->IsShownOnScreen() || !control->IsEnabled()) {
            return wxACC_FAIL;
        }
        // After the reader's call has returned: the action may open a question or run the
        // flow, which must not happen inside a call from another process. A control destroyed
        // before then takes the pending call with it.
        control->CallAfter([action = traits.action] { action(); });
        return wxACC_OK;
    }

private:
    AccessibleTraits traits;
};

/// A window holding others (the main window, a screen, a panel) or a picture: lists its
/// children, except other top-level windows.
class ContainerAccessible : public WindowAccessible {
public:
    explicit ContainerAccessible(wxWindow* window) : WindowAccessible(window) {}

    wxAccStatus GetChildCount(int* count) override {
        *count = static_cast<int>(Children().size());
        return wxACC_OK;
    }

    wxAccStatus GetChild(int childId, wxAccessible** child) override {
        if (childId == wxACC_SELF) {
            *child = this;
            return wxACC_OK;
        }
        const std::vector<wxWindow*> children = Children();
        if (childId < 0 || childId > static_cast<int>(children.size())) {
            return wxACC_INVALID_ARG;
        }
        *child = AccessibleOf(children[static_cast<std::size_t>(childId - 1)]);
        return wxACC_OK;
    }

    wxAccStatus GetName(int childId, wxString* name) override {
        if (childId != wxACC_SELF) {
            return wxACC_NOT_IMPLEMENTED;
        }
        // The main window's title; panels have no name of their own.
        *name = GetWindow()->IsTopLevel() ? GetWindow()->GetLabel() : wxString();
        return wxACC_OK;
    }

    wxAccStatus GetRole(int childId, wxAccRole* role) override {
        if (childId != wxACC_SELF) {
            return wxACC_NOT_IMPLEMENTED;
        }
        if (GetWindow()->IsTopLevel()) {
            *role = wxROLE_SYSTEM_CLIENT;
        } else if (wxDynamicCast(GetWindow(), wxStaticBitmap) != nullptr) {
            *role = wxROLE_SYSTEM_GRAPHIC;
        } else {
            *role = wxROLE_SYSTEM_PANE;
        }
        return wxACC_OK;
    }

    wxAccStatus GetState(int childId, long* state) override {
        if (childId != wxACC_SELF) {
            return wxACC_NOT_IMPLEMENTED;
        }
        *state = WindowState(GetWindow());
        return wxACC_OK;
    }

    wxAccStatus GetValue(int, wxString*) override { return wxACC_NOT_SUPPORTED; }

    wxAccStatus GetDefaultAction(int, wxString* actionName) override {
        actionName->clear();
        return wxACC_OK;
    }

    wxAccStatus DoDefaultAction(int) override { return wxACC_NOT_SUPPORTED; }

private:
    std::vector<wxWindow*> Children() {
        std::vector<wxWindow*> children;
        for (wxWindow* child : GetWindow()->GetChildren()) {
            if (!child->IsTopLevel()) {
                children.push_back(child);
            }
        }
        return children;
    }
};

/// The web view: where the program's tree ends and the web engine's begins. Everything but its
/// place in the tree is the system's answer for its window (role client), whose children are
/// the engine's windows; each of those answers the reader with the engine's own objects (the
/// page's document and what it holds).
class EngineAccessible : public WindowAccessible {
public:
    explicit EngineAccessible(wxWindow* view) : WindowAccessible(view) {}

    wxAccStatus GetName(int childId, wxString* name) override {
        if (childId != wxACC_SELF) {
            return wxACC_NOT_IMPLEMENTED;
        }
        // The page's title is the engine's document's name.
        name->clear();
        return wxACC_OK;
    }

    wxAccStatus GetRole(int childId, wxAccRole* role) override {
        if (childId != wxACC_SELF) {
            return wxACC_NOT_IMPLEMENTED;
        }
        *role = wxROLE_SYSTEM_CLIENT;
        return wxACC_OK;
    }

    // The system's answer for a child window knows nothing of the hidden screen around it.
    wxAccStatus GetState(int childId, long* state) override {
        if (childId != wxACC_SELF) {
            return wxACC_NOT_IMPLEMENTED;
        }
        *state = WindowState(GetWindow());
        if (GetWindow()->IsFocusable()) {
            *state |= wxACC_STATE_SYSTEM_FOCUSABLE;
        }
        return wxACC_OK;
    }
};

/// Whether window is the offer screen's web view, asked by its window name: a program without
/// one (the uninstaller) must not link the web view library for this question.
bool IsWebView(const wxWindow* window) {
    return window->GetName() == WebEngineWindowName;
}

wxAccessible* AccessibleOf(wxWindow* window) {
    if (window->GetAccessible() == nullptr) {
        if (wxDynamicCast(window, wxStaticText) != nullptr) {
            window->SetAccessible(
                new ControlAccessible(window, AccessibleTraits(AccessibleRole::StaticText)));
        } else if (IsWebView(window)) {
            window->SetAccessible(new EngineAccessible(window));
        } else if (auto* field = wxDynamicCast(window, wxTextCtrl)) {
            window->SetAccessible(
                new ControlAccessible(window, AccessibleTraits(AccessibleRole::Text)
                                                  .Name([] { return wxString(); })
                                                  .Value([field] { return field->GetValue(); })));
        } else {
            window->SetAccessible(new ContainerAccessible(window));
        }
    }
    return window->GetAccessible();
}

} // namespace

void AttachAccessible(wxWindow* control, AccessibleTraits traits) {
    control->SetAccessible(new ControlAccessible(control, std::move(traits)));
}

void AttachAccessibleTree(wxWindow* window) {
    window->SetAccessible(new ContainerAccessible(window));
}

void AnnounceChange(wxWindow* control, AccessibleChange change) {
    // The reader that hears the event asks the window for its object at once; it must be the
    // program's own, not the system's proxy.
    AccessibleOf(control);
    const DWORD event =
        change == AccessibleChange::Value ? EVENT_OBJECT_VALUECHANGE : EVENT_OBJECT_NAMECHANGE;
    NotifyWinEvent(event, static_cast<HWND>(control->GetHandle()), OBJID_CLIENT, CHILDID_SELF);
}
