#pragma once

#include <memory>

#include <wx/checkbox.h>

class CheckBox;
class wxGraphicsContext;

/// Wraps a check box's label to a width in the check box's font, by WrapText's rules (blanks,
/// and between the characters of Chinese and Japanese), and counts the lines.
class Wrapper {
public:
    explicit Wrapper(wxWindow* checkBox);

    /// Wraps label anew to wrapWidth.
    void WrapTo(const wxString& label, int wrapWidth);

    wxWindow* window;
    /// The wrapped label, lines separated by line feeds.
    wxString text;
    /// The width last wrapped to; 0 before the first wrap.
    int width = 0;
    /// The number of line feeds in text.
    int lineBreaks = 0;
};

/// A check box drawn as a rounded square (the accent colour with a white check mark when
/// checked) with its label beside it; the label may wrap to the control's width. Toggling, the
/// value and the check box event are the toolkit's.
class CheckBox : public wxCheckBox {
public:
    CheckBox(wxWindow* parent, const wxString& label);
    ~CheckBox() override;

    void SetLabel(const wxString& label) override;
    /// The label's extent plus 39 for the square and its gap, at least 18 high per line (pixels
    /// at 96 DPI, scaled with the window).
    wxSize GetMinSize() const override;

    /// Wraps the label to w − 28 from now on (the label starts 28 pixels from the left); w in
    /// pixels at 96 DPI, like every measure of the check box, scaled with the window.
    void EnableWrap(int w);
    /// The wrapper; null until EnableWrap.
    const Wrapper* GetWrapper() const { return wrapper.get(); }

private:
    void Paint(wxDC& dc, wxGraphicsContext& gc);

    std::unique_ptr<Wrapper> wrapper;
};
