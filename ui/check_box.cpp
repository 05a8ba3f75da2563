#include "ui/check_box.h"

#include <algorithm>

#include <wx/dcscreen.h>
#include <wx/graphics.h>

#include "ui/accessibility.h"
#include "ui/focus_refresh.h"
#include "ui/native_control.h"
#include "ui/theme.h"
#include "ui/wrapped_label.h"

namespace {

// One check mark for every check box, loaded by the first one.
wxBitmap& CheckMark() {
    static wxBitmap image;
    return image;
}

} // namespace

Wrapper::Wrapper(wxWindow* checkBox) : window(checkBox) {}

void Wrapper::WrapTo(const wxString& label, int wrapWidth) {
    width = wrapWidth;
    text = WrapText(label, window->GetFont(), wrapWidth);
    lineBreaks = static_cast<int>(text.Freq('\n'));
}

CheckBox::CheckBox(wxWindow* parent, const wxString& label)
    : wxCheckBox(parent, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                 "check") {
    SetOwnPainting(this, [this](wxDC& dc, wxGraphicsContext& gc) { Paint(dc, gc); });
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
        Refresh();
        event.Skip();
    });
    RefreshOnFocusChange(this);
    // A reader's toggle acts as a click: the value flips and the owner hears of it.
    AttachAccessible(this, AccessibleTraits(AccessibleRole::CheckButton)
                               .Checked([this] { return GetValue(); })
                               .Action([this] {
                                   wxCommandEvent toggle(wxEVT_CHECKBOX, GetId());
                                   toggle.SetInt(GetValue() ? 0 : 1);
                                   toggle.SetEventObject(this);
                                   Command(toggle);
                               }));
    if (!CheckMark().IsOk()) {
        CheckMark() = GetImage("CheckBox");
    }
}

CheckBox::~CheckBox() = default;

void CheckBox::SetLabel(const wxString& label) {
    wxCheckBox::SetLabel(label);
    if (wrapper && wrapper->width > 0) {
        wrapper->WrapTo(GetLabelText(), wrapper->width);
        InvalidateBestSize();
    }
    Refresh();
}

void CheckBox::EnableWrap(int w) {
    if (!wrapper) {
        wrapper = std::make_unique<Wrapper>(this);
    }
    if (w != wrapper->width + 28) {
        wrapper->WrapTo(GetLabelText(), w - 28);
        InvalidateBestSize();
    }
}

wxSize CheckBox::GetMinSize() const {
    wxScreenDC dc;
    dc.SetFont(GetFont());
    const wxSize text = dc.GetTextExtent(GetLabelText());
    int height = std::max(text.GetHeight(), 18);
    if (wrapper) {
        height *= wrapper->lineBreaks + 1;
    }
    return wxSize(text.GetWidth() + 39, height);
}

void CheckBox::Paint(wxDC& dc, wxGraphicsContext& gc) {
    const wxSize size = GetClientSize();
    const int w = size.GetWidth();
    const int h = size.GetHeight();
    const int cy = static_cast<int>(h * 0.5);
    const bool checked = GetValue();

    if (const wxWindow* parent = GetParent()) {
        // Natively the toolkit does not clear a native control's area before it is drawn.
        dc.SetBrush(wxBrush(parent->GetBackgroundColour()));
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.DrawRectangle(0, 0, w, h);
    }

    gc.SetBrush(wxBrush(checked ? ThemeColour(AccentColor, ColourUse::Mark)
                                : ThemeColour(BlueGrey100, ColourUse::Box)));
    // In High Contrast the square has a border: its body is the window's colour.
    gc.SetPen(wxPen(ThemeColour(BlueGrey100, ColourUse::Line), 1,
                    InHighContrast() ? wxPENSTYLE_SOLID : wxPENSTYLE_TRANSPARENT));
    gc.DrawRoundedRectangle(0, cy - 9, 18, 18, 3.0);
    if (HasFocus()) {
        gc.SetBrush(*wxTRANSPARENT_BRUSH);
        gc.SetPen(wxPen(ThemeColour(BlueGrey500, ColourUse::Line), 1, wxPENSTYLE_DOT));
        gc.DrawRoundedRectangle(-2, cy - 11, 22, 22, 4.0);
    }

    dc.SetTextForeground(GetForegroundColour());
    dc.SetFont(GetFont());
    wxString text = GetLabelText();
    int alignment = wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL;
    if (wrapper) {
        if (w != wrapper->width + 28) {
            wrapper->WrapTo(GetLabelText(), w - 28);
        }
        text = wrapper->text;
        if (wrapper->lineBreaks > 0) {
            alignment = wxALIGN_LEFT | wxALIGN_TOP;
        }
    }
    dc.DrawLabel(text, wxNullBitmap, wxRect(28, 0, w - 28, h), alignment, -1);

    if (checked && InHighContrast()) {
        // The mark itself drawn in the system's colour: the image's white would not be.
        gc.SetPen(wxPen(HighContrastColours()->highlightText, 2));
        const wxPoint2DDouble mark[] = {{4.0, cy + 0.0}, {7.5, cy + 3.5}, {14.0, cy - 3.5}};
        gc.StrokeLines(3, mark);
    } else if (checked && CheckMark().IsOk()) {
        gc.DrawBitmap(CheckMark(), 2, cy - 6, CheckMark().GetWidth(), CheckMark().GetHeight());
    }
}
