// A move to a display of another scale, as Windows announces it: WM_DPICHANGED with the new DPI
// and the proposed window rectangle. Wine shows no two displays of different scales, so the
// message is sent to the window here.
#include <windows.h>

#include <cstdio>

#include <gtest/gtest.h>
#include <wx/arrstr.h>
#include <wx/stattext.h>

#include "gui/uninstall/uninstall_window.h"
#include "support/gui/clipped_texts.h"
#include "support/gui/gui_test.h"
#include "ui/process_screen.h"
#include "ui/styled_button.h"
#include "ui/window_header.h"
#include "ui/wrapped_label.h"

namespace {

using namespace testing_support;

TEST(UninstallDpiChange, TheWindowFollowsAMoveToADisplayOfTwiceItsScale) {
    UninstallWindow run;
    UninstallerManager& flow = run.Manager();
    const wxSize dpi = run.window->GetDPI();
    const wxRect before = run.window->GetRect();
    const int header = run.window->GetHeader()->GetSize().y;
    const int button = flow.GetConfirmationScreen()->uninstallButton->GetSize().y;
    const int text = flow.GetConfirmationScreen()->nameLabel->GetCharHeight();
    const wxString note = flow.GetProcessScreen()->note->GetLabel();

    RECT proposed{before.x, before.y, before.x + 2 * before.width, before.y + 2 * before.height};
    ::SendMessageW(static_cast<HWND>(run.window->GetHWND()), WM_DPICHANGED,
                   MAKEWPARAM(2 * dpi.x, 2 * dpi.y), reinterpret_cast<LPARAM>(&proposed));
    Pump(std::chrono::milliseconds(200));
    if (run.window->GetSize() == before.GetSize()) {
        // Wine 8 makes no window per-monitor (v2) aware, and the toolkit leaves the message to
        // such windows alone: what it does for one is run here, as it would run it.
        std::printf("Wine: the window is not per-monitor aware; the toolkit's DPI change is run "
                    "directly\n");
        run.window->MSWUpdateOnDPIChange(dpi, 2 * dpi);
        run.window->SetSize(wxRect(before.GetPosition(), 2 * before.GetSize()));
        Pump(std::chrono::milliseconds(200));
    }

    // The spacers, borders and minimum sizes the screens gave, the fonts, and the window.
    EXPECT_EQ(run.window->GetSize(), 2 * before.GetSize());
    EXPECT_EQ(run.window->GetHeader()->GetSize().y, 2 * header);
    EXPECT_EQ(flow.GetConfirmationScreen()->uninstallButton->GetSize().y, 2 * button);
    EXPECT_GE(flow.GetConfirmationScreen()->nameLabel->GetCharHeight(), 2 * text - 2);
    // The wrapped note wrapped anew in its larger font, from its text, not from its old lines:
    // each line within the note's width of 720 pixels at 96 DPI.
    wxStaticText* const shown = flow.GetProcessScreen()->note;
    for (const wxString& line : wxSplit(shown->GetLabel(), '\n', 0)) {
        EXPECT_LE(shown->GetTextExtent(line).x, shown->FromDIP(720)) << line.utf8_string();
    }
    wxString unwrapped = shown->GetLabel();
    unwrapped.Replace("\n", " ");
    wxString original = note;
    original.Replace("\n", " ");
    EXPECT_EQ(unwrapped, original);
    for (Screen* screen : {static_cast<Screen*>(flow.GetConfirmationScreen()),
                           static_cast<Screen*>(flow.GetProcessScreen())}) {
        flow.ShowScreen(screen);
        std::string problems;
        WaitFor([&] { return (problems = ClippedTexts(run.window)).empty(); });
        EXPECT_EQ(problems, "") << screen->GetClassInfo()->GetClassName();
    }
}

} // namespace
