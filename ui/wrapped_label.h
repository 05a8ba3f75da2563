#pragma once

#include <wx/stattext.h>

/// Breaks text into lines no wider than width pixels in font: at blanks where there are any,
/// and between characters inside a run that is wider than the line (Chinese and Japanese texts
/// have no blanks). A line never starts with closing punctuation. Existing line breaks stay.
wxString WrapText(const wxString& text, const wxFont& font, int width);

/// A static text that keeps every label it is given wrapped to its width, also after a
/// language switch re-translates it (whoever sets the label, and whatever wrapping they did).
class WrappedLabel : public wxStaticText {
public:
    WrappedLabel(wxWindow* parent, const wxString& text, const wxFont& font, const wxColour& colour,
                 int wrapWidth, long style = 0);
    ~WrappedLabel() override;

    void SetLabel(const wxString& text) override;

private:
    int width;
};
