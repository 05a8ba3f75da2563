#pragma once

#include <wx/window.h>

/// A label inside a rounded outline, both in the window's foreground colour.
class BorderedText : public wxWindow {
public:
    BorderedText(wxWindow* parent, const wxString& label, const wxColour& colour);
    ~BorderedText() override;

    /// Outline width and corner radius (2 and 2.0 at construction).
    void SetBorder(int width, double radius);

private:
    void OnPaint(wxPaintEvent& event);

    int borderWidth = 2;
    double cornerRadius = 2.0;
};
