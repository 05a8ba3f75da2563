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

// The check box's measures in pixels at 96 DPI, converted to the window's pixels where used:
// the label's left edge, the square and its corner, the focus mark's distance from it, the
// check mark's place in it, the room beside the label and the smallest line height.
constexpr int LabelLeft = 28;
constexpr int Square = 18;
constexpr int SquareRadius = 3;
constexpr int FocusGap = 2;
constexpr int FocusRadius = 4;
constexpr int MarkLeft = 2;
constexpr int MarkAbove = 6;
constexpr int ExtraWidth = 39;
constexpr int LineHeight = 18;

// One check mark for every check box, loaded by the first one.
wxBitmapBundle& CheckMark() {
    static wxBitmapBundle image;
    return image;
}

} // namespace

Wrapper::Wrapper(wxWindow* checkBox) : window(checkBox) {}

void Wrapper::WrapTo(const wxString& label, int wrapWidth) {
    width = wrapWidth;
    text = WrapText(label, window->GetFont(), wrapWidth, window);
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
        CheckMark() = GetImages("CheckBox");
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
    const int width = FromDIP(w);
    const int labelLeft = FromDIP(LabelLeft);
    if (width != wrapper->width + labelLeft) {
        wrapper->WrapTo(GetLabelText(), width - labelLeft);
        InvalidateBestSize();
    }
}

wxSize CheckBox::GetMinSize() const {
    wxScreenDC dc;
    dc.SetFont(GetFont());
    const wxSize text = dc.GetTextExtent(GetLabelText());
    int height = std::max(text.GetHeight(), FromDIP(LineHeight));
    if (wrapper) {
        height *= wrapper->lineBreaks + 1;
    }
    return wxSize(text.GetWidth() + FromDIP(ExtraWidth), height);
}

void CheckBox::Paint(wxDC& dc, wxGraphicsContext& gc) {
    const wxSize size = GetClientSize();
    const int w = size.GetWidth();
    const int h = size.GetHeight();
    const int cy = static_cast<int>(h * 0.5);
    const bool checked = GetValue();
    const int labelLeft = FromDIP(LabelLeft);
    const int square = FromDIP(Square);
    const int gap = FromDIP(FocusGap);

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
    gc.DrawRoundedRectangle(0, cy - square / 2, square, square, FromDIP(SquareRadius));
    if (HasFocus()) {
        gc.SetBrush(*wxTRANSPARENT_BRUSH);
        gc.SetPen(wxPen(ThemeColour(BlueGrey500, ColourUse::Line), 1, wxPENSTYLE_DOT));
        gc.DrawRoundedRectangle(-gap, cy - square / 2 - gap, square + 2 * gap, square + 2 * gap,
                                FromDIP(FocusRadius));
    }

    dc.SetTextForeground(GetForegroundColour());
    dc.SetFont(GetFont());
    wxString text = GetLabelText();
    int alignment = wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL;
    if (wrapper) {
        if (w != wrapper->width + labelLeft) {
            wrapper->WrapTo(GetLabelText(), w - labelLeft);
        }
        text = wrapper->text;
        if (wrapper->lineBreaks > 0) {
            alignment = wxALIGN_LEFT | wxALIGN_TOP;
        }
    }
    dc.DrawLabel(text, wxNullBitmap, wxRect(labelLeft, 0, w - labelLeft, h), alignment, -1);

    if (checked && InHighContrast()) {
        // The mark itself drawn in the system's colour: the image's white would not be.
        gc.SetPen(wxPen(HighContrastColours()->highlightText, FromDIP(2)));
        const double unit = FromDIP(100) / 100.0;
        const wxPoint2DDouble mark[] = {
            {4.0 * unit, cy + 0.0}, {7.5 * unit, cy + 3.5 * unit}, {14.0 * unit, cy - 3.5 * unit}};
        gc.StrokeLines(3, mark);
    } else if (checked && CheckMark().IsOk()) {
        const wxBitmap mark = CheckMark().GetBitmapFor(this);
        gc.DrawBitmap(mark, FromDIP(MarkLeft), cy - FromDIP(MarkAbove), mark.GetLogicalWidth(),
                      mark.GetLogicalHeight());
    }
}
