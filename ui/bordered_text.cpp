/*
 * Draws a one-line label centred inside a rounded outline. The constructor stores text and colour
 * in the window itself, and each paint reads them back along with the border measures.
 */
#include "ui/bordered_text.h"

#include <memory>

#include <wx/dcclient.h>
#include <wx/graphics.h>

#include "ui/accessibility.h"

BorderedText::BorderedText(wxWindow* parent, const wxString& label, const wxColour& colour)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "panel") {
    SetLabel(label);
    SetForegroundColour(colour);
    // OnPaint fills the whole client area itself, so the system need not erase it first.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &BorderedText::OnPaint, this);
    // With no Name set, readers get the control's label.
    AttachAccessible(this, AccessibleTraits(AccessibleRole::StaticText));
}

BorderedText::~BorderedText() = default;

void BorderedText::SetBorder(int width, int radius) {
    borderWidth = width;
    cornerRadius = radius;
    Refresh();
}

void BorderedText::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    const std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
    const wxSize size = GetClientSize();
    const int b = FromDIP(borderWidth);
    // The inset keeps the stroke, centred on this rectangle's edge, inside the window: at 96 DPI,
    // width 2 turns 100x30 into 96x26 at (2, 2).
    const wxRect inner(b, b, size.GetWidth() - 2 * b, size.GetHeight() - 2 * b);
    if (const wxWindow* parent = GetParent()) {
        dc.SetBackground(wxBrush(parent->GetBackgroundColour()));
        dc.Clear();
    }
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(wxPen(GetForegroundColour(), b));
    dc.DrawRoundedRectangle(inner, FromDIP(cornerRadius));
    if (gc) {
        gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
        gc->SetFont(GetFont(), GetForegroundColour());
        double textWidth = 0;
        double textHeight = 0;
        gc->GetTextExtent(GetLabel(), &textWidth, &textHeight);
        // Text wider than the outline gives a negative offset and spills over both sides equally.
        gc->DrawText(GetLabel(), inner.x + (inner.width - textWidth) / 2,
                     inner.y + (inner.height - textHeight) / 2);
    }
}
