#pragma once

#include <wx/window.h>

/// A label inside a rounded outline, both in the window's foreground colour.
class BorderedText : public wxWindow {
public:
    BorderedText(wxWindow* parent, const wxString& label, const wxColour& colour);
    ~BorderedText() override;

    /// Outline width and corner radius (2 and 2 at construction), in pixels at 96 DPI, scaled
    /// with the window.
    void SetBorder(int width, int radius);

private:
    void OnPaint(wxPaintEvent& event);

    int borderWidth = 2;
    int cornerRadius = 2;
};
