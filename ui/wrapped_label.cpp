#include "ui/wrapped_label.h"

#include <vector>

#include <wx/dcmemory.h>
#include <wx/tokenzr.h>

namespace {

// Closing marks that must stay at the end of the line before them.
bool ClosesText(wxUniChar c) {
    static const wxString closing = L"、。，．・：；！？）」』】〉》〕｝〙〗〟’”ー々ぁぃぅぇぉっゃ"
                                    L"ゅょゎァィゥェォッャュョヮヵヶ!),.:;?]}%";
    return closing.Find(c) != wxNOT_FOUND;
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

// One line of text (no line breaks) as lines no wider than width.
void WrapLine(const wxString& line, int width, Measure& measure, std::vector<wxString>& out) {
    wxString current;
    std::size_t start = 0;
    while (start < line.length()) {
        // The next piece: a word with the blank after it, or the rest of the line.
        std::size_t end = line.find(' ', start);
        end = end == wxString::npos ? line.length() : end + 1;
        const wxString piece = line.substr(start, end - start);
        start = end;
        wxString candidate = current + piece;
        if (measure.Width(candidate.Strip(wxString::trailing)) <= width) {
            current = candidate;
            continue;
        }
        if (!current.empty()) {
            out.push_back(current.Strip(wxString::trailing));
            current.clear();
            if (measure.Width(wxString(piece).Strip(wxString::trailing)) <= width) {
                current = piece;
                continue;
            }
        }
        // A piece wider than the line: break it between characters.
        for (std::size_t i = 0; i < piece.length(); ++i) {
            const wxUniChar c = piece[i];
            if (!current.empty() && measure.Width(current + c) > width && c != ' ') {
                wxString carried;
                // Closing punctuation goes with the character before it to the next line.
                while (ClosesText(c) && current.length() > 1 && carried.length() < 2) {
                    carried.insert(0, 1, current.Last());
                    current.RemoveLast();
                    if (!ClosesText(carried[0])) {
                        break;
                    }
                }
                out.push_back(current.Strip(wxString::trailing));
                current = carried;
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
