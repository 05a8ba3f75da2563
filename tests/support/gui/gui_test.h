#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <vector>

#include <wx/modalhook.h>
#include <wx/string.h>

#include "support/gui/screen_capture.h"

class wxSize;
class wxWindow;
class wxFrame;
class wxImage;

/// Helpers of the window tests. The test executable's main starts the toolkit (unless only
/// listing tests), registers the PNG decoder and runs every test on the GUI thread.

/// Handles pending events for about duration.
void Pump(std::chrono::milliseconds duration = std::chrono::milliseconds(50));

/// Handles events until done() holds or timeout, stretched by $PELLAMOR_TEST_TIME_FACTOR
/// (testing_support::TimeFactor), has passed; the final value of done(). The one wait of the
/// window tests: they wait on nothing else.
bool WaitFor(const std::function<bool()>& done,
             std::chrono::milliseconds timeout = std::chrono::milliseconds(3000));

/// Places the top-level window where the toolkit reports it and waits until the window system
/// has (PlacedAt equals its position), so that points computed from its position are where it
/// is: natively the toolkit can keep reporting a window that the manager placed by itself
/// (centred, say) at 0,0 for good, so a window found elsewhere is asked to stand there
/// (RequestPlace). Fails the test when that does not happen within 10 s.
bool WaitUntilPlaced(wxWindow* topLevel);

/// Moves the top-level window to point and waits until the window system has placed it there
/// and the toolkit reports it there (WaitUntilPlaced).
bool PlaceAndWait(wxWindow* topLevel, const wxPoint& point);

/// Shows frame, raises it and waits until it is on screen, placed (WaitUntilPlaced) and laid
/// out.
void ShowAndWait(wxFrame* frame);

/// Gives window the client size and waits until the window manager has applied it, setting it
/// again when the manager's own answer to an earlier request came last (a busy machine).
bool SetClientSizeAndWait(wxWindow* window, const wxSize& size);

/// The display DPI this run stands for: $PELLAMOR_TEST_DPI, which a Wine run at another scale
/// sets beside the prefix's LogPixels (tests/gui/wine-gui.sh), else 96.
int TestDpi();

/// A size in pixels at 96 DPI as the window must measure it in this run: times TestDpi() / 96,
/// rounded as the toolkit rounds.
wxSize AtTestDpi(const wxSize& size);

/// Whether the window tests leave out the language with this catalog code here: the launcher
/// names such languages in $PELLAMOR_SKIP_LANGUAGES (blank-separated) with the reason in
/// $PELLAMOR_SKIP_REASON, for example a Wine prefix without a font for their script. Prints
/// the reason once per language.
bool LanguageLeftOut(const wxString& code);

/// The folder screenshots go to: $PELLAMOR_SCREENSHOTS, else "screenshots" in the working folder.
wxString ScreenshotFolder();

/// Saves a picture of the top-level window to path once it shows what a user would see
/// (PictureProblems finds nothing below window): a newly shown screen may still be painting
/// (GTK draws it a few frames later, and a busy machine with ASan takes seconds), so the window
/// is read again until then, at most 20 s. Fails the test with the problems when the picture
/// never shows it (the picture is saved all the same), or when saving failed.
void SaveCheckedScreenshot(wxWindow* window, const wxString& path);

/// Answers every modal dialog shown while it exists, without showing it: the answers in order,
/// then wxID_CANCEL for any dialog beyond them. Records what each dialog said.
class DialogAnswers : public wxModalDialogHook {
public:
    struct Shown {
        wxString message;
        wxString caption;
        long style = 0;
        /// The Yes and No buttons' labels of a message dialog with wxYES_NO.
        wxString yesLabel;
        wxString noLabel;
    };

    explicit DialogAnswers(std::deque<int> dialogAnswers = {});
    ~DialogAnswers() override;

    std::vector<Shown> shown;

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog* dialog) override;

private:
    std::deque<int> answers;
};
