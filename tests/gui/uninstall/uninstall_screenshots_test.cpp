// Pictures of the three uninstall screens and of the question about the running product, in
// English, German, Japanese and Russian, written to the screenshot folder (PELLAMOR_SCREENSHOTS)
// as uninstall-<screen>-<language>.png.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include <wx/filename.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/process.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include "i18n/translate_manager.h"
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
    EXPECT_TRUE(SaveScreenshot(run.window, ShotPath("confirmation", language)));

    // The question is a modal message box: photographed while it is up, then dismissed with
    // Escape as a user would (which answers No). Only where the system knows the installation
    // folder, in which the running check looks (Wine does not know the per-user one).
    // The helper's flags outlive the block: a call it queued just before the answer runs later.
    std::atomic<bool> saved{false};
    std::atomic<bool> answered{false};
    if (!run.client.GetContext()->GetFileSystem()->GetInstallDirectory().Empty()) {
        const long pid = StartFakeProduct(run.product.install);
        ASSERT_NE(pid, 0);

        // A helper thread asks the GUI thread, whose modal loop runs the box, first to take the
        // picture, then to press Escape until the box has gone (the first key may come before
        // the box has the focus).
        std::thread helper([&] {
            wxMilliSleep(1000);
            wxTheApp->CallAfter(
                [&] { saved = SaveScreenshot(run.window, ShotPath("running", language)); });
            for (int tries = 0; tries < 60 && !answered; ++tries) {
                wxMilliSleep(500);
                if (saved && !answered) {
                    wxTheApp->CallAfter([&answered] {
                        if (!answered) {
                            wxUIActionSimulator().Char(WXK_ESCAPE);
                        }
                    });
                }
            }
        });
        ShownButtonLabels labels;
        InvokeAction(
            flow.GetConfirmationScreen()->primaryAction); // returns when the box is answered
        answered = true;
        helper.join();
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
    EXPECT_TRUE(SaveScreenshot(run.window, ShotPath("progress", language)));

    run.client.released = true;
    ASSERT_TRUE(WaitFor([&] { return run.Showing(flow.GetEndScreen()); }));
    EXPECT_TRUE(SaveScreenshot(run.window, ShotPath("end", language)));
}

INSTANTIATE_TEST_SUITE_P(Languages, UninstallScreenshots, ::testing::Values("en", "de", "ja", "ru"),
                         [](const auto& param) { return param.param; });

} // namespace
