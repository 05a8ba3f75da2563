#pragma once

#include <chrono>

#include <gtest/gtest.h>

#include <wx/arrstr.h>
#include <wx/event.h>
#include <wx/window.h>

#include "support/gui/gui_test.h"
#include "support/gui/picture_checks.h"
#include "support/gui/screen_capture.h"
#include "support/gui/test_platform.h"
#include "ui/theme.h"

namespace testing_support {

/// High Contrast for the windows a test opens while it exists: natively the system's own
/// (GTK's HighContrast theme); on Windows, where Wine has no switch for it, the theme is given
/// Windows' black High Contrast scheme as the system's answer. Off again afterwards.
class HighContrast {
public:
    /// On at once, or only when TurnOn is called.
    explicit HighContrast(bool on = true) {
        if (on) {
            Switch(true);
        }
    }
    HighContrast(const HighContrast&) = delete;
    HighContrast& operator=(const HighContrast&) = delete;
    ~HighContrast() {
        if (seam) {
            SetHighContrastSource(std::move(previous));
        } else {
            SwitchSystemHighContrast(false);
        }
        UpdateHighContrast();
    }

    /// Turns it on while window is open, as a user would; whether the window heard of it (the
    /// toolkit's event for changed system colours).
    bool TurnOn(wxWindow* window) {
        Switch(true);
        if (seam) {
            // What the toolkit sends the window when Windows' colours change.
            wxSysColourChangedEvent changed;
            changed.SetEventObject(window);
            window->GetEventHandler()->ProcessEvent(changed);
        }
        return ::WaitFor([] { return InHighContrast(); }, std::chrono::milliseconds(10000));
    }

    /// The system colours the window draws with now.
    SystemColours Colours() const {
        return HighContrastColours() ? *HighContrastColours() : SystemColours{};
    }

private:
    void Switch(bool on) {
        if (!seam && SwitchSystemHighContrast(on)) {
            ::Pump(std::chrono::milliseconds(200));
            return;
        }
        if (!seam) {
            seam = true;
            previous = SetHighContrastSource([] { return std::optional(BlackScheme()); });
        }
    }

    bool seam = false;
    HighContrastSource previous;
};

/// Saves a picture of the window in High Contrast and checks it: what a user would miss
/// (PictureProblems: the logo drawn, every text in ink) and its colours. The check for glyph
/// boxes is left out: it is meant for dark letters on a light page and reads light letters on
/// black as boxes.
inline void SaveContrastShot(wxWindow* window, const wxString& path, const HighContrast& contrast) {
    ::Pump(std::chrono::milliseconds(500));
    EXPECT_TRUE(SaveScreenshot(window, path)) << path;
    const wxImage picture = CaptureWindow(window);
    ASSERT_TRUE(picture.IsOk());
    wxString missed;
    for (const wxString& line : wxSplit(PictureProblems(picture, window, window), '\n', '\0')) {
        if (!line.empty() && !line.Contains("drawn as boxes")) {
            missed += line + "\n";
        }
    }
    EXPECT_EQ(missed, "") << path;
    EXPECT_EQ(HighContrastProblems(picture, window, contrast.Colours()), "") << path;
}

} // namespace testing_support
