#pragma once

#include <wx/stattext.h>

/// Breaks text into lines no wider than width pixels in font, each filled as far as it goes:
/// at blanks, and between any two characters where one is Chinese or Japanese (those texts
/// have no blanks between words); a line neither starts with closing punctuation or a small
/// kana nor ends with an opening bracket. Only a word wider than the line is broken between
/// its letters, by the same rules for marks where it can. A line never breaks inside a
/// surrogate pair or before a combining mark. Existing line breaks stay. Measured as window
/// draws the font, where one is given.
wxString WrapText(const wxString& text, const wxFont& font, int width,
                  const wxWindow* window = nullptr);

/// A static text that keeps every label it is given wrapped to its width, also after a
/// language switch re-translates it (whoever sets the label, and whatever wrapping they did).
/// The width is given in pixels at 96 DPI and scales with the window.
class WrappedLabel : public wxStaticText {
public:
    WrappedLabel(wxWindow* parent, const wxString& text, const wxFont& font, const wxColour& colour,
                 int wrapWidth, long style = 0);
    ~WrappedLabel() override;

    void SetLabel(const wxString& text) override;

private:
    int width;
    wxString unwrapped;
};
