// Pictures of the three uninstall screens and of the question about the running product, in
// English, German, Japanese and Russian, written to the screenshot folder (PELLAMOR_SCREENSHOTS)
// as uninstall-<screen>-<language>.png.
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

#include "gui/test_platform.h"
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

// Where control lies in a picture of window (at the scale of 1 the tests use).
wxRect InPicture(const wxWindow* window, const wxWindow* control) {
    wxRect area = control->GetScreenRect();
    area.Offset(-window->GetScreenPosition());
    return area.Intersect(wxRect(window->GetSize()));
}

// The share of area's pixels whose colour is not colour.
double ShareUnlike(const wxImage& picture, const wxRect& area, const wxColour& colour) {
    if (area.IsEmpty()) {
        return 0;
    }
    int unlike = 0;
    for (int y = area.GetTop(); y <= area.GetBottom(); ++y) {
        for (int x = area.GetLeft(); x <= area.GetRight(); ++x) {
            unlike += wxColour(picture.GetRed(x, y), picture.GetGreen(x, y),
                               picture.GetBlue(x, y)) != colour;
        }
    }
    return static_cast<double>(unlike) / (area.GetWidth() * area.GetHeight());
}

wxColour PixelAt(const wxImage& picture, const wxPoint& point) {
    return {picture.GetRed(point.x, point.y), picture.GetGreen(point.x, point.y),
            picture.GetBlue(point.x, point.y)};
}

// What a user sees of a screen with the brand panel: the panel's colour around its content,
// the logo drawn, and the text drawn. The screen may still be painting when it is first read
// (GTK draws a newly shown screen a few frames later, and a busy machine with ASan takes
// seconds): read until the text shows, at most 20 s. A picture that never shows it is kept as
// <shot>-failed.png beside the screenshots.
void ExpectBrandAndText(wxWindow* window, wxPanel* brandPanel, const wxStaticText* text,
                        const wxString& shot) {
    SCOPED_TRACE(shot.utf8_string());
    const wxColour paper = text->GetParent()->GetBackgroundColour();
    wxImage picture;
    const bool drawn = WaitFor(
        [&] {
            picture = CaptureWindow(window);
            return picture.IsOk() && ShareUnlike(picture, InPicture(window, text), paper) > 0.03;
        },
        std::chrono::milliseconds(20000));
    ASSERT_TRUE(picture.IsOk());
    if (!drawn) {
        picture.SaveFile(shot.BeforeLast('.') + "-failed.png", wxBITMAP_TYPE_PNG);
    }
    const wxRect brand = InPicture(window, brandPanel);
    EXPECT_EQ(PixelAt(picture, brand.GetTopLeft() + wxPoint(4, 4)),
              brandPanel->GetBackgroundColour());
    const wxWindow* logo = nullptr;
    for (const wxWindow* child : brandPanel->GetChildren()) {
        if (child->IsKindOf(wxCLASSINFO(wxStaticBitmap))) {
            logo = child;
        }
    }
    ASSERT_NE(logo, nullptr);
    EXPECT_GT(ShareUnlike(picture, InPicture(window, logo), brandPanel->GetBackgroundColour()), 0.5)
        << "the logo is drawn";
    const wxRect textArea = InPicture(window, text);
    const double ink = ShareUnlike(picture, textArea, paper);
    EXPECT_GT(ink, 0.03) << "the text is drawn: \"" << text->GetLabel().utf8_string()
                         << "\" in an area of " << textArea.GetWidth() << "x"
                         << textArea.GetHeight();
    EXPECT_LT(ink, 0.7) << "the text is drawn";
}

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
    ExpectBrandAndText(run.window, flow.GetConfirmationScreen()->brandPanel,
                       flow.GetConfirmationScreen()->message, ShotPath("confirmation", language));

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
    EXPECT_TRUE(SaveScreenshot(run.window, ShotPath("progress", language)));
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
        const double ink =
            ShareUnlike(picture, InPicture(run.window, flow.GetProcessScreen()->note),
                        flow.GetProcessScreen()->note->GetParent()->GetBackgroundColour());
        EXPECT_GT(ink, 0.03) << "the note is drawn";
    }

    run.client.released = true;
    ASSERT_TRUE(WaitFor([&] { return run.Showing(flow.GetEndScreen()); }));
    EXPECT_TRUE(SaveScreenshot(run.window, ShotPath("end", language)));
    ExpectBrandAndText(run.window, flow.GetEndScreen()->brandPanel,
                       flow.GetEndScreen()->finishLabel, ShotPath("end", language));

    // The same end after a run that left files in use to the next restart.
    flow.GetEndScreen()->ShowRestartNote(true);
    Pump(std::chrono::milliseconds(300));
    EXPECT_TRUE(SaveScreenshot(run.window, ShotPath("end-restart", language)));
    ExpectBrandAndText(run.window, flow.GetEndScreen()->brandPanel,
                       flow.GetEndScreen()->restartLabel, ShotPath("end-restart", language));
}

INSTANTIATE_TEST_SUITE_P(Languages, UninstallScreenshots, ::testing::Values("en", "de", "ja", "ru"),
                         [](const auto& param) { return param.param; });

} // namespace
