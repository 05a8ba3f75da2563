// The wrapper with the catalogs' real texts at the widths the screens give them: every line
// fits, none starts with a closing mark or ends with an opening one, and each line but the last
// is filled, so that the next line's first word or characters would not have fitted.
#include <gtest/gtest.h>

#include <string>

#include <wx/arrstr.h>
#include <wx/dcmemory.h>

#include "config/config.h"
#include "config/languages.h"
#include "gui/gui_test.h"
#include "i18n/translate_manager.h"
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

} // namespace
