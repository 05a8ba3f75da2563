#include "support/gui/clipped_texts.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/hyperlink.h>
// After the general header, which it needs.
#include <wx/generic/hyperlink.h>

#include <wx/stattext.h>

#include "ui/check_box.h"
#include "ui/lang_selector.h"

namespace {

std::string Describe(wxWindow* control) {
    return (wxString(control->GetClassInfo()->GetClassName()) + " \"" + control->GetLabel() + "\"")
        .utf8_string();
}

bool HasText(wxWindow* control) {
    return dynamic_cast<wxStaticText*>(control) != nullptr ||
           dynamic_cast<wxButton*>(control) != nullptr ||
           dynamic_cast<wxChoice*>(control) != nullptr ||
           dynamic_cast<wxCheckBox*>(control) != nullptr ||
           dynamic_cast<wxGenericHyperlinkCtrl*>(control) != nullptr;
}

// The text control shows: a choice its selection, a wrapping check box its wrapped label.
wxString ShownText(wxWindow* control) {
    if (auto* choice = dynamic_cast<wxChoice*>(control)) {
        return choice->GetStringSelection();
    }
    if (auto* box = dynamic_cast<CheckBox*>(control); box != nullptr && box->GetWrapper()) {
        return box->GetWrapper()->text;
    }
    return control->GetLabel();
}

// The part of control's client area its text may take.
wxSize TextSpace(wxWindow* control) {
    wxSize space = control->GetClientSize();
    if (dynamic_cast<LangSelector*>(control) != nullptr) {
        space.x -= 2 + 24; // the text starts at 2; the arrow takes the last 24 pixels
    } else if (dynamic_cast<CheckBox*>(control) != nullptr) {
        space.x -= 28; // the square and its gap
    }
    return space;
}

std::string Clipping(wxWindow* control) {
    wxClientDC dc(control);
    dc.SetFont(control->GetFont());
    wxCoord width = 0;
    wxCoord height = 0;
    dc.GetMultiLineTextExtent(ShownText(control), &width, &height);
    const wxSize space = TextSpace(control);
    std::string problems;
    if (width > space.x || height > space.y) {
        problems += Describe(control) + " needs " + std::to_string(width) + "x" +
                    std::to_string(height) + ", has " + std::to_string(space.x) + "x" +
                    std::to_string(space.y) + "\n";
    }
    // The control's rectangle in each parent's client area in turn. Client coordinates only: the
    // screen position a top-level window reports follows the window manager's notices, which
    // lag behind on a busy machine.
    wxRect rect = control->GetRect();
    for (wxWindow* parent = control->GetParent(); parent != nullptr; parent = parent->GetParent()) {
        if (!wxRect(parent->GetClientSize()).Contains(rect)) {
            problems += Describe(control) + " outside " + Describe(parent) + "\n";
        }
        if (parent->IsTopLevel()) {
            break;
        }
        rect.Offset(parent->GetPosition() + parent->GetClientAreaOrigin());
    }
    return problems;
}

} // namespace

std::string ClippedTexts(wxWindow* window) {
    std::string problems;
    for (wxWindow* child : window->GetChildren()) {
        if (!child->IsShown() || child->IsTopLevel()) {
            continue;
        }
        if (HasText(child) && !ShownText(child).empty()) {
            problems += Clipping(child);
        }
        problems += ClippedTexts(child);
    }
    return problems;
}
