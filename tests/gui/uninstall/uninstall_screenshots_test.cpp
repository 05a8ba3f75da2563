// Pictures of the three uninstall screens and of the question about the running product, in
// English, German, Japanese and Russian, written to the screenshot folder (PELLAMOR_SCREENSHOTS)
// as uninstall-<screen>-<language>.png; the screens in High Contrast, in English and Russian, as
// uninstall-contrast-<screen>-<language>.png.
#include <gtest/gtest.h>

#include <string>

#include <wx/filename.h>
#include <wx/gauge.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/process.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "i18n/translate_manager.h"
#include "support/gui/high_contrast.h"
#include "support/gui/picture_checks.h"
#include "support/gui/test_platform.h"
#include "ui/end_screen.h"
#include "ui/process_screen.h"
#include "uninstall_window.h"

namespace {

using namespace testing_support;

/// Lets every modal dialog show, noting the button labels of each message box: those the
/// picture shows.
class ShownButtonLabels : public wxModalDialogHook {
public:
    ShownButtonLabels() { Register(); }
    ~ShownButtonLabels() override { Unregister(); }

    wxString yes;
    wxString no;

protected:
    int Enter(wxDialog* dialog) override {
        if (const auto* message = dynamic_cast<wxMessageDialog*>(dialog)) {
            yes = message->GetYesLabel();
            no = message->GetNoLabel();
        }
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}
};

wxString ShotPath(const char* screen, const std::string& language) {
    return wxFileName(ScreenshotFolder(), wxString::Format("uninstall-%s-%s.png", screen, language))
        .GetFullPath();
}

class UninstallScreenshots : public ::testing::TestWithParam<std::string> {};

TEST_P(UninstallScreenshots, EveryScreenAndTheRunningQuestion) {
    const std::string language = GetParam();
    UninstallWindow run({L"/lang=" + std::wstring(language.begin(), language.end())}, true, true);
    UninstallerManager& flow = run.Manager();
    ASSERT_EQ(run.translations->GetCurrent(), std::wstring(language.begin(), language.end()));
    SaveCheckedScreenshot(run.window, ShotPath("confirmation", language));

    // The question is a modal message box: photographed while it is up, then answered No as a
    // user would. A timer does both: its ticks reach the program inside the box's own modal
    // loop on both platforms (queued calls would wait for the toolkit's loop on Windows).
    ASSERT_FALSE(run.client.GetContext()->GetFileSystem()->GetInstallDirectory().Empty());
    {
        const long pid = StartFakeProduct(run.product.install);
        ASSERT_NE(pid, 0);

        bool saved = false;
        int ticks = 0;
        wxTimer timer;
        // The first tick may come before the box is up: the picture waits a second, and the
        // answer is given again until the box has gone.
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (++ticks == 2) {
                saved = SaveScreenshot(run.window, ShotPath("running", language));
            } else if (ticks > 2) {
                AnswerMessageBoxNo();
            }
        });
        timer.Start(500);
        ShownButtonLabels labels;
        InvokeAction(
            flow.GetConfirmationScreen()->primaryAction); // returns when the box is answered
        timer.Stop();
        EXPECT_TRUE(saved);
        // The buttons read in the window's language, not the system's.
        EXPECT_EQ(labels.yes.utf8_string(), Translate("Yes").utf8_string());
        EXPECT_EQ(labels.no.utf8_string(), Translate("No").utf8_string());
        EXPECT_TRUE(run.Showing(flow.GetConfirmationScreen()));
        wxKill(pid, wxSIGKILL);
        WaitFor([pid] { return !wxProcess::Exists(pid); });
    }

    InvokeAction(flow.GetConfirmationScreen()->primaryAction);
    ASSERT_TRUE(WaitFor([&] { return flow.GetProcessScreen()->percentLabel->GetLabel() == "75%"; },
                        std::chrono::milliseconds(20000)));
    // GTK can show the gauge's latest value a few frames later than the label's.
    Pump(std::chrono::milliseconds(1000));
    SaveCheckedScreenshot(run.window, ShotPath("progress", language));
    {
        // The bar is filled to the shown 75 %: the last column in which some pixel is unlike
        // the bar's empty end in its row lies three quarters along. (Natively the bar is a thin
        // line inside its control's area, on Windows a filled box.)
        const wxImage picture = CaptureWindow(run.window);
        ASSERT_TRUE(picture.IsOk());
        const wxRect bar = InPicture(run.window, flow.GetProcessScreen()->gauge);
        const int emptyEnd = bar.GetRight() - 2;
        int filledTo = bar.GetLeft();
        for (int x = bar.GetLeft(); x < emptyEnd; ++x) {
            for (int y = bar.GetTop(); y <= bar.GetBottom(); ++y) {
                if (PixelAt(picture, wxPoint(x, y)) != PixelAt(picture, wxPoint(emptyEnd, y))) {
                    filledTo = x;
                    break;
                }
            }
        }
        EXPECT_NEAR(static_cast<double>(filledTo - bar.GetLeft() + 1) / bar.GetWidth(), 0.75, 0.03);
    }

    run.client.released = true;
    ASSERT_TRUE(WaitFor([&] { return run.Showing(flow.GetEndScreen()); }));
    SaveCheckedScreenshot(run.window, ShotPath("end", language));

    // The same end after a run that left files in use to the next restart.
    flow.GetEndScreen()->ShowRestartNote(true);
    Pump(std::chrono::milliseconds(300));
    ASSERT_TRUE(flow.GetEndScreen()->restartLabel->IsShownOnScreen());
    SaveCheckedScreenshot(run.window, ShotPath("end-restart", language));
}

INSTANTIATE_TEST_SUITE_P(Languages, UninstallScreenshots, ::testing::Values("en", "de", "ja", "ru"),
                         [](const auto& param) { return param.param; });

class UninstallHighContrast : public ::testing::TestWithParam<std::string> {};

// Every screen in the system's colours, with High Contrast on from the start.
TEST_P(UninstallHighContrast, EveryScreenDrawsInTheSystemColours) {
    const std::string language = GetParam();
    const HighContrast contrast;
    UninstallWindow run({L"/lang=" + std::wstring(language.begin(), language.end())}, true, true);
    UninstallerManager& flow = run.Manager();
    ASSERT_TRUE(InHighContrast());
    SaveContrastShot(run.window, ShotPath("contrast-confirmation", language), contrast);

    InvokeAction(flow.GetConfirmationScreen()->primaryAction);
    ASSERT_TRUE(WaitFor([&] { return run.client.holding.load(); }));
    Pump(std::chrono::milliseconds(500));
    SaveContrastShot(run.window, ShotPath("contrast-progress", language), contrast);

    run.client.released = true;
    ASSERT_TRUE(WaitFor([&] { return run.Showing(flow.GetEndScreen()); }));
    flow.GetEndScreen()->ShowRestartNote(true);
    Pump(std::chrono::milliseconds(300));
    SaveContrastShot(run.window, ShotPath("contrast-end", language), contrast);
}

INSTANTIATE_TEST_SUITE_P(Languages, UninstallHighContrast, ::testing::Values("en", "ru"),
                         [](const auto& param) { return param.param; });

// Turned on while the confirmation shows, the window repaints itself in the system's colours.
TEST(UninstallHighContrastSwitch, TurningItOnRepaintsTheConfirmation) {
    HighContrast contrast(false);
    UninstallWindow run({}, false, true);
    const wxImage before = CaptureWindow(run.window);
    ASSERT_TRUE(before.IsOk());
    ASSERT_FALSE(InHighContrast());
    ASSERT_TRUE(contrast.TurnOn(run.window));
    Pump(std::chrono::milliseconds(500));
    SaveContrastShot(run.window, ShotPath("contrast-switched", "en"), contrast);
    // The palette was there before.
    EXPECT_NE(HighContrastProblems(before, run.window, contrast.Colours()), "");
}

} // namespace
