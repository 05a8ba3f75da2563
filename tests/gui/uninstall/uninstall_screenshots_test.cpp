// Pictures of the three uninstall screens and of the question about the running product, in
// English, German, Japanese and Russian, written to the screenshot folder (PELLAMOR_SCREENSHOTS)
// as uninstall-<screen>-<language>.png.
#include <gtest/gtest.h>

#include <string>

#include <wx/filename.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "uninstall_window.h"

namespace {

using namespace testing_support;

wxString ShotPath(const char* screen, const std::string& language) {
    return wxFileName(ScreenshotFolder(), wxString::Format("uninstall-%s-%s.png", screen, language))
        .GetFullPath();
}

class UninstallScreenshots : public ::testing::TestWithParam<std::string> {};

TEST_P(UninstallScreenshots, EveryScreenAndTheRunningQuestion) {
    const std::string language = GetParam();
    UninstallWindow run({L"/lang=" + std::wstring(language.begin(), language.end())}, true);
    UninstallerManager& flow = run.Manager();
    ASSERT_EQ(run.translations->GetCurrent(), std::wstring(language.begin(), language.end()));
    EXPECT_TRUE(SaveScreenshot(run.window, ShotPath("confirmation", language)));

    // The question is a modal message box: photographed while it is up, then dismissed with
    // Escape as a user would (which answers No).
    {
        const Directory folder = run.product.install;
        const std::wstring program = folder.Join(L"pellamor.exe").Path();
        wxRemoveFile(wxString(program));
        ASSERT_TRUE(wxCopyFile(wxString(SleeperProgram()), wxString(program)));
        wxChmod(wxString(program), 0755);
        const long pid = wxExecute(wxString(L"\"" + program + L"\" " + SleeperArguments(60)));
        ASSERT_NE(pid, 0);
        wxMilliSleep(300);

        bool saved = false;
        wxTimer photographer;
        photographer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            saved = SaveScreenshot(run.window, ShotPath("running", language));
            wxUIActionSimulator().Char(WXK_ESCAPE);
        });
        photographer.StartOnce(1000);
        InvokeAction(flow.confirmation->primaryAction); // returns when the box is answered
        EXPECT_TRUE(saved);
        EXPECT_TRUE(run.Showing(flow.confirmation));
        wxKill(pid, wxSIGKILL);
    }

    InvokeAction(flow.confirmation->primaryAction);
    ASSERT_TRUE(WaitFor([&] { return flow.progress->percentLabel->GetLabel() == "75%"; },
                        std::chrono::milliseconds(20000)));
    EXPECT_TRUE(SaveScreenshot(run.window, ShotPath("progress", language)));

    run.client.released = true;
    ASSERT_TRUE(WaitFor([&] { return run.Showing(flow.end); }));
    EXPECT_TRUE(SaveScreenshot(run.window, ShotPath("end", language)));
}

INSTANTIATE_TEST_SUITE_P(Languages, UninstallScreenshots, ::testing::Values("en", "de", "ja", "ru"),
                         [](const auto& param) { return param.param; });

} // namespace
