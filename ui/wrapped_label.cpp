#include "ui/wrapped_label.h"

#include <cstddef>
#include <string>
#include <vector>

#include <wx/dcmemory.h>
#include <wx/tokenzr.h>

namespace {

// Characters of scripts written without blanks (CJK ideographs, kana, their punctuation,
// full-width forms, the supplementary ideographs): a line may break before or after any of
// them. Hangul is left out: Korean separates its words with blanks.
bool BreaksAnywhere(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || c >= 0x20000;
}

// Marks that belong to the character before them (combining diacritics, the kana voiced
// sound marks U+3099 and U+309A, variation selectors): a line never breaks before one.
bool Combines(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) ||
           (c >= 0x1DC0 && c <= 0x1DFF) || (c >= 0x20D0 && c <= 0x20FF) || c == 0x3099 ||
           c == 0x309A || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xFE20 && c <= 0xFE2F) ||
           (c >= 0xE0100 && c <= 0xE01EF);
}

// Marks that may not start a line (closing punctuation, small kana, the long-vowel and
// iteration marks): they stay at the end of the line before them.
bool ClosesText(char32_t c) {
    static const std::u32string closing =
        U"、。，．・：；！？）」』】〉》〕｝〙〗〟’”ー々ぁぃぅぇぉっゃ"
        U"ゅょゎァィゥェォッャュョヮヵヶ!),.:;?]}%";
    return closing.find(c) != std::u32string::npos;
}

// Marks that may not end a line: they go to the next line with the text they open.
bool OpensText(char32_t c) {
    static const std::u32string opening = U"「『（【〈《〔｛〘〖〝‘“([{";
    return opening.find(c) != std::u32string::npos;
}

// The smallest piece a line may be cut into: one character (both halves of a surrogate pair
// where wxString is UTF-16) with the combining marks that follow it.
struct Unit {
    wxString text;
    char32_t first = 0;
};

std::vector<Unit> SplitUnits(const wxString& line) {
    const std::wstring wide = line.ToStdWstring();
    std::vector<Unit> units;
    for (std::size_t i = 0; i < wide.size();) {
        auto c = static_cast<char32_t>(wide[i]);
        std::size_t length = 1;
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 &&
            wide[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char32_t>(wide[i + 1]) - 0xDC00);
            length = 2;
        }
        if (Combines(c) && !units.empty()) {
            units.back().text += wxString(wide.substr(i, length));
        } else {
            units.push_back({wxString(wide.substr(i, length)), c});
        }
        i += length;
    }
    return units;
}

// Whether a line may end after before and the next start with after by the rules for marks:
// no closing mark first, no opening mark last.
bool MarksAllowBreak(const Unit& before, const Unit& after) {
    return !ClosesText(after.first) && !OpensText(before.first);
}

// Whether a line may break before units[i] (0 < i < size): after blanks, and between two
// characters of which one is written without blanks, unless the marks forbid it.
bool MayBreakBefore(const std::vector<Unit>& units, std::size_t i) {
    const char32_t before = units[i - 1].first;
    const char32_t after = units[i].first;
    if (after == U' ') {
        return false;
    }
    if (before == U' ') {
        return true;
    }
    return (BreaksAnywhere(before) || BreaksAnywhere(after)) &&
           MarksAllowBreak(units[i - 1], units[i]);
}

wxString Join(const std::vector<Unit>& units, std::size_t start, std::size_t end) {
    wxString text;
    for (std::size_t i = start; i < end; ++i) {
        text += units[i].text;
    }
    return text;
}

// Widths in the font as the window draws it, where a window is given: under Windows a memory
// DC measures at 96 DPI whatever the display's scale.
class Measure {
public:
    Measure(const wxFont& font, const wxWindow* window)
        : bitmap(1, 1), measuredFont(font), shownIn(window) {
        dc.SelectObject(bitmap);
        dc.SetFont(font);
    }
    int Width(const wxString& text) {
        if (shownIn != nullptr) {
            int width = 0;
            shownIn->GetTextExtent(text, &width, nullptr, nullptr, nullptr, &measuredFont);
            return width;
        }
        return dc.GetTextExtent(text).GetWidth();
    }

private:
    wxBitmap bitmap;
    wxMemoryDC dc;
    wxFont measuredFont;
    const wxWindow* shownIn;
};

// A piece wider than the line (one long word, a run of characters with marks between them
// that forbid every break) cut between its units into lines as full as they go, each moved back
// by a unit or more where the marks forbid the cut. Returns the last part, which is not full.
std::vector<Unit> CutPiece(const std::vector<Unit>& piece, int width, Measure& measure,
                           std::vector<wxString>& out) {
    std::vector<Unit> line;
    for (const Unit& unit : piece) {
        if (!line.empty() && unit.first != U' ' &&
            measure.Width(Join(line, 0, line.size()) + unit.text) > width) {
            // The latest cut the marks allow, before line[cut]; the unit counts as line[size].
            std::size_t cut = line.size();
            while (cut > 0 &&
                   !MarksAllowBreak(line[cut - 1], cut < line.size() ? line[cut] : unit)) {
                --cut;
            }
            // Allowed nowhere (a run of marks as wide as the line): the line goes on.
            if (cut > 0) {
                out.push_back(Join(line, 0, cut));
                line.erase(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(cut));
            }
        }
        line.push_back(unit);
    }
    return line;
}

// One line of text (no line breaks) as lines no wider than width: each line takes as many of
// the pieces between break points as fit, so a line ends where the next piece would overflow.
void WrapLine(const wxString& line, int width, Measure& measure, std::vector<wxString>& out) {
    const std::vector<Unit> units = SplitUnits(line);
    wxString current;
    std::size_t start = 0;
    while (start < units.size()) {
        std::size_t end = start + 1;
        while (end < units.size() && !MayBreakBefore(units, end)) {
            ++end;
        }
        const wxString piece = Join(units, start, end);
        const std::vector<Unit> pieceUnits(units.begin() + static_cast<std::ptrdiff_t>(start),
                                           units.begin() + static_cast<std::ptrdiff_t>(end));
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
        const std::vector<Unit> rest = CutPiece(pieceUnits, width, measure, out);
        current = Join(rest, 0, rest.size());
    }
    out.push_back(current.Strip(wxString::trailing));
}

} // namespace

wxString WrapText(const wxString& text, const wxFont& font, int width, const wxWindow* window) {
    Measure measure(font, window);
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
    // On a monitor of another scale the width in pixels changes: the text is wrapped anew.
    Bind(wxEVT_DPI_CHANGED, [this](wxDPIChangedEvent& event) {
        event.Skip();
        SetLabel(unwrapped);
    });
}

WrappedLabel::~WrappedLabel() = default;

void WrappedLabel::SetLabel(const wxString& text) {
    unwrapped = text;
    wxStaticText::SetLabel(WrapText(text, GetFont(), FromDIP(width), this));
}
