#include "ui/wrapped_label.h"

#include <vector>

#include <wx/dcmemory.h>
#include <wx/tokenzr.h>

namespace {

// Characters of scripts written without blanks (CJK ideographs, kana, their punctuation,
// full-width forms): a line may break before or after any of them. Hangul is left out: Korean
// separates its words with blanks.
bool BreaksAnywhere(wxUniChar c) {
    const auto value = c.GetValue();
    return (value >= 0x2E80 && value <= 0x9FFF) || (value >= 0xF900 && value <= 0xFAFF) ||
           (value >= 0xFE30 && value <= 0xFE4F) || (value >= 0xFF00 && value <= 0xFFEF) ||
           value >= 0x20000;
}

// Marks that may not start a line (closing punctuation, small kana, the long-vowel and
// iteration marks): they stay at the end of the line before them.
bool ClosesText(wxUniChar c) {
    static const wxString closing = L"、。，．・：；！？）」』】〉》〕｝〙〗〟’”ー々ぁぃぅぇぉっゃ"
                                    L"ゅょゎァィゥェォッャュョヮヵヶ!),.:;?]}%";
    return closing.Find(c) != wxNOT_FOUND;
}

// Marks that may not end a line: they go to the next line with the text they open.
bool OpensText(wxUniChar c) {
    static const wxString opening = L"「『（【〈《〔｛〘〖〝‘“([{";
    return opening.Find(c) != wxNOT_FOUND;
}

// Whether line may break before position i (0 < i < length): after blanks, and between two
// characters of which one is written without blanks, unless the break would start a line
// with a closing mark or end one with an opening mark.
bool MayBreakBefore(const wxString& line, std::size_t i) {
    const wxUniChar before = line[i - 1];
    const wxUniChar after = line[i];
    if (after == ' ') {
        return false;
    }
    if (before == ' ') {
        return true;
    }
    return (BreaksAnywhere(before) || BreaksAnywhere(after)) && !ClosesText(after) &&
           !OpensText(before);
}

class Measure {
public:
    explicit Measure(const wxFont& font) : bitmap(1, 1) {
        dc.SelectObject(bitmap);
        dc.SetFont(font);
    }
    int Width(const wxString& text) { return dc.GetTextExtent(text).GetWidth(); }

private:
    wxBitmap bitmap;
    wxMemoryDC dc;
};

// One line of text (no line breaks) as lines no wider than width: each line takes as many of
// the pieces between break points as fit, so a line ends where the next piece would overflow.
void WrapLine(const wxString& line, int width, Measure& measure, std::vector<wxString>& out) {
    wxString current;
    std::size_t start = 0;
    while (start < line.length()) {
        std::size_t end = start + 1;
        while (end < line.length() && !MayBreakBefore(line, end)) {
            ++end;
        }
        const wxString piece = line.substr(start, end - start);
        start = end;
        const wxString candidate = current + piece;
        if (measure.Width(wxString(candidate).Strip(wxString::trailing)) <= width) {
            current = candidate;
            continue;
        }
        if (!current.empty()) {
            out.push_back(current.Strip(wxString::trailing));
            current.clear();
        }
        if (measure.Width(wxString(piece).Strip(wxString::trailing)) <= width) {
            current = piece;
            continue;
        }
        // A piece wider than the line (one long word): break it between characters.
        for (const wxUniChar c : piece) {
            if (!current.empty() && c != ' ' && measure.Width(current + c) > width) {
                out.push_back(current);
                current.clear();
            }
            current += c;
        }
    }
    out.push_back(current.Strip(wxString::trailing));
}

} // namespace

wxString WrapText(const wxString& text, const wxFont& font, int width) {
    Measure measure(font);
    std::vector<wxString> lines;
    wxStringTokenizer existing(text, "\n", wxTOKEN_RET_EMPTY_ALL);
    while (existing.HasMoreTokens()) {
        WrapLine(existing.GetNextToken(), width, measure, lines);
    }
    wxString result;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        result += (i == 0 ? "" : "\n") + lines[i];
    }
    return result;
}

WrappedLabel::WrappedLabel(wxWindow* parent, const wxString& text, const wxFont& font,
                           const wxColour& colour, int wrapWidth, long style)
    : wxStaticText(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, style,
                   "staticText"),
      width(wrapWidth) {
    SetFont(font);
    SetForegroundColour(colour);
    SetLabel(text);
}

WrappedLabel::~WrappedLabel() = default;

void WrappedLabel::SetLabel(const wxString& text) {
    wxStaticText::SetLabel(WrapText(text, GetFont(), width));
}
