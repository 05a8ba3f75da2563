#pragma once

#include <wx/window.h>

/// A separator line across the whole width, thickness pixels high (at 96 DPI, scaled with the
/// window), in the foreground colour.
class HorizontalLine : public wxWindow {
public:
    HorizontalLine(wxWindow* parent, const wxColour& colour, int lineThickness);
    ~HorizontalLine() override;

protected:
    wxSize DoGetBestSize() const override;

private:
    void OnPaint(wxPaintEvent& event);

    int thickness;
};
