// No text of the uninstall screens or of the window header is cut off, in any language: every
// label, measured in its own font, fits the space its control got, and every control lies
// within its parents.
#include <gtest/gtest.h>

#include <string>

#include <wx/arrstr.h>
#include <wx/dcmemory.h>

#include "config/languages.h"
#include "support/gui/clipped_texts.h"
#include "ui/end_screen.h"
#include "ui/process_screen.h"
#include "ui/theme.h"
#include "ui/wrapped_label.h"
#include "uninstall_window.h"

namespace {

using namespace testing_support;

TEST(UninstallLayout, NoTextIsCutOffInAnyLanguage) {
    UninstallWindow run;
    UninstallerManager& flow = run.Manager();
    Screen* const screens[] = {flow.GetConfirmationScreen(), flow.GetProcessScreen(),
                               flow.GetEndScreen()};
    // 800 × 600 at the display's scale; the window manager here takes a pixel on each side for
    // its frame, so the client area is set to the space of the borderless window on Windows.
    EXPECT_EQ(run.window->GetSize(), AtTestDpi(wxSize(800, 600)));
    ASSERT_TRUE(SetClientSizeAndWait(run.window, AtTestDpi(wxSize(800, 600))))
        << run.window->GetClientSize().x << "x" << run.window->GetClientSize().y;
    // The end screen at its fullest: with the line that a restart completes the removal.
    flow.GetEndScreen()->ShowRestartNote(true);
    const auto& languages = run.translations->GetLanguages();
    ASSERT_EQ(languages.size(), catalogLanguages.size());
    for (std::size_t index = 0; index < languages.size(); ++index) {
        if (LanguageLeftOut(languages[index].code)) {
            continue;
        }
        run.translations->SelectLanguage(index); // what the language control does
        for (Screen* screen : screens) {
            SCOPED_TRACE(wxString(languages[index].code).utf8_string() + " " +
                         screen->GetClassInfo()->GetClassName());
            flow.ShowScreen(screen);
            // The layout settles through the toolkit's events; a busy machine needs a while.
            std::string problems;
            WaitFor([&] { return (problems = ClippedTexts(run.window)).empty(); });
            EXPECT_EQ(problems, "");
        }
        flow.ShowScreen(flow.GetConfirmationScreen());
    }
}

TEST(UninstallLayout, WrapBreaksAtBlanksOrBetweenCharacters) {
    const wxFont& font = Font14Bold;
    wxMemoryDC dc;
    dc.SetFont(font);
    const int charWidth = dc.GetTextExtent(L"語").GetWidth();
    struct Case {
        const char* name;
        wxString text;
        int width;
    };
    const Case cases[] = {
        {"blanks", "Uninstall complete and then some more words here", 200},
        {"no blanks", L"現在の段階ではインストール処理をキャンセルできません。処理が終了するまで",
         200},
        {"closing mark at a break", L"語語語語。語語", charWidth * 4 + 1},
        {"existing break kept", "short\nlines", 400},
        {"one long word", "Deinstallationsvorgangsabschlussmeldung", 120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const wxString wrapped = WrapText(c.text, font, c.width);
        wxString joined = wrapped;
        joined.Replace("\n", "");
        wxString original = c.text;
        original.Replace("\n", "");
        original.Replace(" ", "");
        joined.Replace(" ", "");
        EXPECT_EQ(joined, original) << "no character lost";
        for (const wxString& line : wxSplit(wrapped, '\n', 0)) {
            EXPECT_FALSE(line.StartsWith(L"。"));
            EXPECT_FALSE(line.StartsWith(" "));
            if (line.length() > 1) {
                EXPECT_LE(dc.GetTextExtent(line).GetWidth(), c.width) << line.utf8_string();
            }
        }
    }
    EXPECT_EQ(WrapText("short\nlines", font, 400), "short\nlines");
    EXPECT_EQ(WrapText("one two", font, dc.GetTextExtent("one").GetWidth() + 1), "one\ntwo");
}

} // namespace
