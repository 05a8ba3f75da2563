#include "gui/user_actions.h"

#include <chrono>
#include <cstdio>

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "gui/gui_test.h"
#include "gui/test_platform.h"
#include "ui/styled_button.h"

namespace user {

namespace {

// A press or hover that did not arrive. Natively every simulated press arrives, so a second
// attempt means a fault and fails the test; under Wine a press can get lost while the window
// changes screens, and each retry is printed (wine-gtest.sh counts the lines).
void LostOnTheWay(const char* what, int attempt) {
    if (RunsUnderWine()) {
        std::printf("user::Click: %s, attempt %d tried again\n", what, attempt + 1);
        std::fflush(stdout);
    } else {
        ADD_FAILURE() << "user::Click: " << what << " (every simulated press arrives natively)";
    }
}

// Clicks at centre. With styled, the button there, or check, the check box there, a press
// that did not arrive is tried again under Wine, coming in from height pixels below.
// Moves the pointer to point and waits until it rests there: a press before the pointer got
// there would land where it was. Wine can report the pointer at the point and then, handling an
// older X event late, put it back where it was, so under Wine it must still be there a moment
// later.
bool PointerRestsAt(wxUIActionSimulator& simulator, const wxPoint& point) {
    simulator.MouseMove(point);
    const auto there = [&point] { return wxGetMousePosition() == point; };
    if (!WaitFor(there, std::chrono::milliseconds(4000))) {
        return false;
    }
    Pump(std::chrono::milliseconds(RunsUnderWine() ? 250 : 50));
    return there();
}

void ClickOn(const wxPoint& centre, const StyledButton* styled, wxCheckBox* check, int height) {
    // Two presses within the double-click time would be a double click, which the styled
    // buttons count as one more click: a user's separate clicks are further apart.
    static auto lastClick = std::chrono::steady_clock::time_point();
    const auto apart = std::chrono::milliseconds(700);
    const int attempts = RunsUnderWine() ? 3 : 1;
    // How long an answer may take on a loaded machine before the press counts as lost: trying
    // again after a late answer would click twice.
    const auto answer = std::chrono::milliseconds(4000);
    wxUIActionSimulator simulator;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (const auto since = std::chrono::steady_clock::now() - lastClick; since < apart) {
            Pump(std::chrono::duration_cast<std::chrono::milliseconds>(apart - since));
        }
        if (attempt > 0) {
            // Come in from outside again, as a user whose click did nothing would.
            simulator.MouseMove(centre + wxPoint(0, height));
            Pump(std::chrono::milliseconds(100));
        }
        // The control must see the pointer arrive before the button goes down.
        if (!PointerRestsAt(simulator, centre)) {
            LostOnTheWay("the pointer did not rest on the control", attempt);
            continue;
        }
        if (styled && !WaitFor([&] { return styled->GetState() == ButtonState::Hover; }, answer)) {
            LostOnTheWay("the button did not show the pointer over it", attempt);
            continue;
        }
        Pump(std::chrono::milliseconds(50));
        // A check box shows a click by its event (its value may be vetoed and come back). A
        // handler bound later runs first, and this one lets the others run.
        int checkClicks = 0;
        const auto countClick = [&checkClicks](wxCommandEvent& event) {
            ++checkClicks;
            event.Skip();
        };
        if (check != nullptr) {
            check->Bind(wxEVT_CHECKBOX, countClick);
        }
        simulator.MouseDown();
        // The styled buttons show whether the press arrived, and only then is it a click.
        const bool pressed =
            !styled || WaitFor([&] { return styled->GetState() == ButtonState::Pressed; }, answer);
        // The click acts on the release: wait for it, so that what the click does has happened
        // when this returns. A release that a loaded machine delivered after the test had moved
        // on would click then (and a test that restored a real dialog would wait on it).
        const wxWeakRef<StyledButton> released(const_cast<StyledButton*>(styled));
        simulator.MouseUp();
        lastClick = std::chrono::steady_clock::now();
        if (pressed && styled &&
            !WaitFor([&] { return !released || released->GetState() != ButtonState::Pressed; },
                     answer)) {
            ADD_FAILURE() << "user::Click: the release did not reach the button";
            return;
        }
        Pump(std::chrono::milliseconds(100));
        bool arrived = pressed;
        if (check != nullptr) {
            arrived = WaitFor([&] { return checkClicks > 0; }, answer);
            check->Unbind(wxEVT_CHECKBOX, countClick);
        }
        if (arrived) {
            return;
        }
        LostOnTheWay(styled ? "the press did not reach the button"
                            : "the press did not reach the check box",
                     attempt);
    }
    if (attempts > 1) {
        ADD_FAILURE() << "user::Click: no press arrived in " << attempts << " attempts";
    }
}

} // namespace

void Click(wxWindow* window) {
    const wxRect area = window->GetScreenRect();
    const wxPoint centre(area.x + area.width / 2, area.y + area.height / 2);
    ClickOn(centre, dynamic_cast<const StyledButton*>(window),
            RunsUnderWine() ? dynamic_cast<wxCheckBox*>(window) : nullptr, area.height);
}

void ClickAt(const wxPoint& point) {
    ClickOn(point, nullptr, nullptr, 0);
}

void PressAt(const wxPoint& point, const std::function<bool()>& arrived) {
    const int attempts = RunsUnderWine() ? 3 : 1;
    wxUIActionSimulator simulator;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        // A drag from where the press landed would move the window by the distance between
        // that place and the point.
        if (!PointerRestsAt(simulator, point)) {
            LostOnTheWay("the pointer did not rest on the point", attempt);
            continue;
        }
        simulator.MouseDown();
        if (WaitFor(arrived, std::chrono::milliseconds(4000))) { // a loaded machine answers late
            // Wine can report the pointer at the point and then, handling an older X event
            // late, put it back where it was: the press then lands there.
            if (wxGetMousePosition() == point) {
                return;
            }
            simulator.MouseUp();
            Pump(std::chrono::milliseconds(700));
            LostOnTheWay("the press landed where the pointer had been", attempt);
            continue;
        }
        simulator.MouseUp();
        Pump(std::chrono::milliseconds(700)); // no double click with the next press
        LostOnTheWay("the press did not arrive", attempt);
    }
    if (attempts > 1) {
        ADD_FAILURE() << "user::PressAt: no press arrived in " << attempts << " attempts";
    }
}

void PressKey(int keyCode, int modifiers) {
    wxUIActionSimulator simulator;
    simulator.Char(keyCode, modifiers);
    Pump(std::chrono::milliseconds(100));
}

bool HasFocus(const wxWindow* window) {
    return wxWindow::FindFocus() == window;
}

} // namespace user
