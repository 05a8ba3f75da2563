// The wrapper with the catalogs' real texts at the widths the screens give them: every line
// fits, none starts with a closing mark or ends with an opening one, and each line but the last
// is filled, so that the next line's first word or characters would not have fitted.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <wx/arrstr.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include "config/config.h"
#include "config/languages.h"
#include "i18n/translate_manager.h"
#include "support/gui/gui_test.h"
#include "ui/check_box.h"
#include "ui/install_screens.h"
#include "ui/theme.h"
#include "ui/wrapped_label.h"

namespace {

bool WrittenWithoutBlanks(wxUniChar c) {
    return c.GetValue() >= 0x2E80;
}

// What the line after a break starts with that could have gone onto the line before: its
// first word, or, in Chinese and Japanese, its first two characters (a closing mark may
// carry the character before it along).
wxString FirstUnit(const wxString& line) {
    if (!line.empty() && WrittenWithoutBlanks(line[0])) {
        return line.Left(2);
    }
    return line.BeforeFirst(' ');
}

TEST(WrapText, CatalogTextsFillTheirLines) {
    const wxString description = BuildProductTexts(BrandingDictionary, 1).description;
    struct Case {
        std::wstring language;
        wxString id;
        const wxFont& font;
        int width;
    };
    const Case cases[] = {
        {L"ja", description, Font10Regular, BeginScreen::TextWidth},
        {L"zh", description, Font10Regular, BeginScreen::TextWidth},
        {L"ru", description, Font10Regular, BeginScreen::TextWidth},
        {L"en", description, Font10Regular, BeginScreen::TextWidth},
        {L"ja",
         "It's not possible to cancel the installation process at this stage. Wait until it's "
         "ended and then you can delete %s using standard Windows tools",
         Font11Medium, 300},
    };
    for (const Case& c : cases) {
        if (LanguageLeftOut(c.language)) {
            continue;
        }
        TranslateManager translations(L"Pellamor", LanguageSelection{c.language, catalogLanguages});
        ASSERT_EQ(translations.GetCurrent(), c.language);
        const wxString text = Translate(c.id);
        SCOPED_TRACE(text.utf8_string());
        wxMemoryDC dc;
        dc.SetFont(c.font);
        const wxArrayString lines = wxSplit(WrapText(text, c.font, c.width), '\n', 0);
        ASSERT_GT(lines.size(), 1u) << "the case tests breaks";

        wxString joined;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const wxString& line = lines[i];
            SCOPED_TRACE(line.utf8_string());
            joined += line;
            EXPECT_LE(dc.GetTextExtent(line).GetWidth(), c.width);
            EXPECT_FALSE(line.empty() || line.StartsWith(" ") || line.EndsWith(" "));
            EXPECT_EQ(wxString(L"、。」』）ーっャ").Find(line[0]), wxNOT_FOUND);
            EXPECT_EQ(wxString(L"「『（").Find(line.Last()), wxNOT_FOUND);
            if (i + 1 < lines.size()) {
                const wxString unit = FirstUnit(lines[i + 1]);
                // Where the text had a blank at the break, it would have come back too.
                const wxString blank = text.Find(line + " " + unit) != wxNOT_FOUND ? " " : "";
                EXPECT_GT(dc.GetTextExtent(line + blank + unit).GetWidth(), c.width)
                    << "the line had room for " << unit.utf8_string();
            }
        }
        wxString original = text;
        original.Replace(" ", "");
        joined.Replace(" ", "");
        EXPECT_EQ(joined, original) << "no character lost";
    }
}

// The lines of text wrapped to width in font.
wxArrayString Wrapped(const wxString& text, const wxFont& font, int width) {
    return wxSplit(WrapText(text, font, width), '\n', 0);
}

int TextWidth(const wxString& text, const wxFont& font) {
    wxMemoryDC dc;
    dc.SetFont(font);
    return dc.GetTextExtent(text).GetWidth();
}

bool CombiningMark(wchar_t c) {
    return c == 0x3099 || c == 0x309A || (c >= 0x0300 && c <= 0x036F);
}

// A supplementary ideograph is two wxString elements where wxString is UTF-16 (Windows) and one
// elsewhere; a kana with its voiced mark, or a letter with its accent, is two characters that
// read as one. At every width, from one character to several, no line splits either.
TEST(WrapText, NeverBreaksInsideACharacterOrBeforeItsMark) {
    struct Case {
        const char* name;
        wxString text;
    };
    const wxString supplementary = wxString::FromUTF8("\xF0\xA0\xAE\xB7\xF0\xA0\x80\x8B");
    const wxString voiced = wxString(L"\u304B\u3099\u3057\u309A");
    const wxString accented = wxString(L"e\u0301a\u0300");
    const Case cases[] = {
        {"supplementary ideographs", supplementary + supplementary + supplementary + supplementary +
                                         supplementary + supplementary},
        {"kana with voiced marks", voiced + voiced + voiced + voiced + voiced + voiced},
        {"supplementary ideographs with marks among Japanese",
         supplementary + voiced + wxString(L"\u65E5\u672C") + supplementary + voiced + voiced},
        {"a long word with accents", accented + accented + accented + accented + accented},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int unit = TextWidth(c.text.Left(2), Font11Regular);
        for (int width = unit / 2; width <= unit * 4; width += std::max(1, unit / 4)) {
            SCOPED_TRACE(width);
            const wxArrayString lines = Wrapped(c.text, Font11Regular, width);
            wxString joined;
            for (const wxString& line : lines) {
                SCOPED_TRACE(line.utf8_string());
                const std::wstring units = line.ToStdWstring();
                ASSERT_FALSE(units.empty());
                EXPECT_FALSE(CombiningMark(units.front())) << "a line starts with a mark";
                EXPECT_FALSE(units.front() >= 0xDC00 && units.front() <= 0xDFFF)
                    << "a line starts inside a surrogate pair";
                EXPECT_FALSE(units.back() >= 0xD800 && units.back() <= 0xDBFF)
                    << "a line ends inside a surrogate pair";
                joined += line;
            }
            EXPECT_EQ(joined, c.text) << "no character lost";
        }
        EXPECT_GT(Wrapped(c.text, Font11Regular, unit).size(), 2u) << "the case tests breaks";
    }
}

// Chinese and Japanese break between any two characters, and next to a Latin word, whose own
// letters stay together; an opening bracket never ends a line and a closing mark never starts
// one, also where a word wider than the line is cut.
TEST(WrapText, CjkBreaksKeepBracketsAndWordsTogether) {
    const wxFont& font = Font11Regular;
    const wxString text(L"\u65E5\u672C\u8A9EPellamor\u65E5\u672C\u300C\u8A9E\u300D\u3002");
    struct Row {
        const char* name;
        wxString fits;      // what the width is made for
        wxString firstLine; // the line it gives
    };
    const Row rows[] = {
        // The Latin word does not fit after the ideographs: the line breaks before it.
        {"break between an ideograph and a Latin word", L"\u65E5\u672C\u8A9EPel",
         L"\u65E5\u672C\u8A9E"},
        // The opening bracket would fit at the line's end: it goes on with its text.
        {"opening bracket off the end", L"\u65E5\u672C\u8A9EPellamor\u65E5\u672C\u300C",
         L"\u65E5\u672C\u8A9EPellamor\u65E5\u672C"},
        // The closing bracket and the full stop would start the next line: the character
        // before them comes along.
        {"closing marks off the start", L"\u65E5\u672C\u8A9EPellamor\u65E5\u672C\u300C\u8A9E",
         L"\u65E5\u672C\u8A9EPellamor\u65E5\u672C"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const wxArrayString lines = Wrapped(text, font, TextWidth(row.fits, font));
        ASSERT_GT(lines.size(), 1u);
        EXPECT_EQ(lines[0], row.firstLine);
        wxString joined;
        for (const wxString& line : lines) {
            joined += line;
        }
        EXPECT_EQ(joined, text);
    }

    // A word wider than the line, followed by closing marks: cut between its letters, never
    // before a mark.
    const wxString word(L"Pellamorpellamorpellamor),.");
    for (int width = TextWidth("Pe", font); width <= TextWidth("Pellamorpella", font); ++width) {
        SCOPED_TRACE(width);
        for (const wxString& line : Wrapped(word, font, width)) {
            EXPECT_EQ(wxString("),.").Find(line[0]), wxNOT_FOUND) << line.utf8_string();
        }
    }
}

// The check box wraps its label by the same rules: a Japanese label, which has no blanks,
// wraps between its characters at a narrow width.
TEST(WrapText, CheckBoxWrapsAJapaneseLabel) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "check box");
    const wxString label(L"\u30C7\u30B9\u30AF\u30C8\u30C3\u30D7\u306B\u30B7\u30E7\u30FC"
                         L"\u30C8\u30AB\u30C3\u30C8\u3092\u8FFD\u52A0\u3059\u308B\u3002");
    auto* box = new CheckBox(frame, label);
    box->SetFont(Font11Regular);
    const int wrapWidth = 120;
    box->EnableWrap(wrapWidth + 28);
    ASSERT_NE(box->GetWrapper(), nullptr);
    const Wrapper& wrapper = *box->GetWrapper();
    EXPECT_EQ(wrapper.text, WrapText(label, box->GetFont(), wrapWidth, box));
    EXPECT_GT(wrapper.lineBreaks, 0);
    const wxArrayString lines = wxSplit(wrapper.text, '\n', 0);
    EXPECT_EQ(static_cast<int>(lines.size()), wrapper.lineBreaks + 1);
    wxString joined;
    for (const wxString& line : lines) {
        SCOPED_TRACE(line.utf8_string());
        EXPECT_LE(TextWidth(line, box->GetFont()), wrapWidth);
        EXPECT_EQ(wxString(L"\u3002\u30C3\u30FC").Find(line[0]), wxNOT_FOUND);
        joined += line;
    }
    EXPECT_EQ(joined, label);
    frame->Destroy();
}

} // namespace
