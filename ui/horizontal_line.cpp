/*
 * Draws a separator as a single pen stroke, as thick as the control's best height.
 */
#include "ui/horizontal_line.h"

#include <wx/dcclient.h>

HorizontalLine::HorizontalLine(wxWindow* parent, const wxColour& colour, int lineThickness)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "panel"),
      thickness(lineThickness) {
    SetForegroundColour(colour);
    // With this style no background erase comes before OnPaint.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &HorizontalLine::OnPaint, this);
}

HorizontalLine::~HorizontalLine() = default;

wxSize HorizontalLine::DoGetBestSize() const {
    // The width is left open for the sizer to stretch.
    return wxSize(wxDefaultCoord, FromDIP(thickness));
}

void HorizontalLine::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    const wxSize size = GetClientSize();
    const int pixels = FromDIP(thickness);
    dc.SetPen(wxPen(GetForegroundColour(), pixels));
    // The stroke is centred on y: 4 pixels give y = 2.
    const int y = static_cast<int>(pixels * 0.5);
    dc.DrawLine(0, y, size.GetWidth(), y);
}
