#include "support/gui/user_actions.h"

#include <chrono>
#include <cstdio>

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "support/gui/gui_test.h"
#include "support/gui/test_platform.h"
#include "ui/styled_button.h"

namespace user {

namespace {

// How long an answer may take on a loaded machine before a press counts as lost.
constexpr auto answerTime = std::chrono::milliseconds(4000);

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

// Moves the pointer to point and waits until it rests there: a press before the pointer got
// there would land where it was. Wine can report the pointer at the point and then, handling an
// older X event late, put it back where it was, so under Wine it must still be there a moment
// later.
bool PointerRestsAt(wxUIActionSimulator& simulator, const wxPoint& point) {
    simulator.MouseMove(point);
    const auto there = [&point] { return wxGetMousePosition() == point; };
    if (!WaitFor(there, answerTime)) {
        return false;
    }
    Pump(std::chrono::milliseconds(RunsUnderWine() ? 250 : 50));
    return there();
}

// Counts the left button's presses and releases that reach a window, and a check box's clicks,
// while it exists. A handler bound later runs first, and these let the others run. The window
// may go away by the click (a close button): then nothing is unbound.
class Arrivals {
public:
    explicit Arrivals(wxWindow* window) : target(window) {
        if (window != nullptr) {
            window->Bind(wxEVT_LEFT_DOWN, &Arrivals::OnDown, this);
            window->Bind(wxEVT_LEFT_UP, &Arrivals::OnUp, this);
            window->Bind(wxEVT_LEFT_DCLICK, &Arrivals::OnDown, this);
            window->Bind(wxEVT_CHECKBOX, &Arrivals::OnCheck, this);
        }
    }
    ~Arrivals() {
        if (target) {
            target->Unbind(wxEVT_LEFT_DOWN, &Arrivals::OnDown, this);
            target->Unbind(wxEVT_LEFT_UP, &Arrivals::OnUp, this);
            target->Unbind(wxEVT_LEFT_DCLICK, &Arrivals::OnDown, this);
            target->Unbind(wxEVT_CHECKBOX, &Arrivals::OnCheck, this);
        }
    }
    Arrivals(const Arrivals&) = delete;
    Arrivals& operator=(const Arrivals&) = delete;

    bool Gone() const { return !target; }
    int downs = 0;
    int ups = 0;
    int checks = 0;

private:
    void OnDown(wxMouseEvent& event) {
        ++downs;
        event.Skip();
    }
    void OnUp(wxMouseEvent& event) {
        ++ups;
        event.Skip();
    }
    void OnCheck(wxCommandEvent& event) {
        ++checks;
        event.Skip();
    }

    wxWeakRef<wxWindow> target;
};

// Two presses within the double-click time would be a double click, which the styled buttons
// count as one more click: a user's separate clicks are further apart.
auto lastClick = std::chrono::steady_clock::time_point();

void KeepApartFromTheLastClick() {
    const auto apart = std::chrono::milliseconds(700);
    if (const auto since = std::chrono::steady_clock::now() - lastClick; since < apart) {
        Pump(std::chrono::duration_cast<std::chrono::milliseconds>(apart - since));
    }
}

// Whether a styled button shows the pointer over it within the answer time (its release
// clicks only then); true for any other control.
bool ShowsThePointerOver(const wxWindow* target) {
    const auto* styled = dynamic_cast<const StyledButton*>(target);
    return !styled || WaitFor([&] { return styled->GetState() == ButtonState::Hover; }, answerTime);
}

// Clicks at centre on target, the program's window there. Every press is checked for arrival:
// the pointer resting there, the press and the release reaching target (a styled button also
// shows the pointer over it first, and its press), and a check box's click. Natively a press
// that does not arrive fails the test; under Wine it is tried again, coming in from height
// pixels below.
// With shown, what the click shows instead of the events: the press and the release are checked
// together, by shown() after the release (a web view does not hand its pointer events to the
// toolkit).
void ClickOn(const wxPoint& centre, wxWindow* target, int height,
             const std::function<bool()>& shown = {}) {
    const int attempts = RunsUnderWine() ? 3 : 1;
    // Trying again after a late answer would click twice: every wait below is the answer time.
    const auto* styled = dynamic_cast<const StyledButton*>(target);
    const bool check = dynamic_cast<wxCheckBox*>(target) != nullptr;
    wxUIActionSimulator simulator;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        KeepApartFromTheLastClick();
        if (attempt > 0) {
            // Come in from outside again, as a user whose click did nothing would. The move
            // settles first: Wine, handling it late, would put the pointer back out there.
            PointerRestsAt(simulator, centre + wxPoint(0, height));
        }
        // The control must see the pointer arrive before the button goes down.
        if (!PointerRestsAt(simulator, centre)) {
            LostOnTheWay("the pointer did not rest on the control", attempt);
            continue;
        }
        if (!ShowsThePointerOver(target)) {
            LostOnTheWay("the button did not show the pointer over it", attempt);
            continue;
        }
        Pump(std::chrono::milliseconds(50));
        const Arrivals arrivals(target);
        const wxWeakRef<StyledButton> button(const_cast<StyledButton*>(styled));
        simulator.MouseDown();
        if (shown) {
            simulator.MouseUp();
            lastClick = std::chrono::steady_clock::now();
            if (WaitFor(shown, answerTime)) {
                Pump(std::chrono::milliseconds(100));
                return;
            }
            LostOnTheWay("the click did not show", attempt);
            continue;
        }
        // Only a press that arrived is a click. The styled buttons show it by their state.
        const bool pressed = WaitFor(
            [&] {
                return arrivals.Gone() || (arrivals.downs > 0 &&
                                           (!button || button->GetState() == ButtonState::Pressed));
            },
            answerTime);
        simulator.MouseUp();
        lastClick = std::chrono::steady_clock::now();
        if (!pressed) {
            // Natively this fails the test; under Wine the release above let go of a press
            // that may still come, before the next attempt.
            WaitFor([&] { return arrivals.Gone() || arrivals.ups > 0; }, answerTime);
            LostOnTheWay(styled  ? "the press did not reach the button"
                         : check ? "the press did not reach the check box"
                                 : "the press did not reach the control",
                         attempt);
            continue;
        }
        // The click acts on the release: wait for it, so that what the click does has happened
        // when this returns. A release that a loaded machine delivered after the test had moved
        // on would click then (and a test that restored a real dialog would wait on it). A
        // check box shows its click by its event (its value may be vetoed and come back).
        if (!WaitFor(
                [&] {
                    return arrivals.Gone() ||
                           (arrivals.ups > 0 && (!check || arrivals.checks > 0) &&
                            (!button || button->GetState() != ButtonState::Pressed));
                },
                answerTime)) {
            ADD_FAILURE() << "user::Click: the release did not reach the control";
            return;
        }
        Pump(std::chrono::milliseconds(100));
        return;
    }
    if (attempts > 1) {
        ADD_FAILURE() << "user::Click: no press arrived in " << attempts << " attempts";
    }
}

} // namespace

void Click(wxWindow* window) {
    const wxRect area = window->GetScreenRect();
    const wxPoint centre(area.x + area.width / 2, area.y + area.height / 2);
    ClickOn(centre, window, area.height);
}

void ClickAt(const wxPoint& point, const std::function<bool()>& shown) {
    wxWindow* target = wxFindWindowAtPoint(point);
    if (target == nullptr) {
        ADD_FAILURE() << "user::ClickAt: no window of the program at " << point.x << "," << point.y;
        return;
    }
    ClickOn(point, target, 0, shown);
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
        if (WaitFor(arrived, answerTime)) {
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

void MoveTo(const wxPoint& point) {
    wxUIActionSimulator simulator;
    if (!PointerRestsAt(simulator, point)) {
        ADD_FAILURE() << "user::MoveTo: the pointer did not rest at " << point.x << "," << point.y;
    }
}

void Release(const std::function<bool()>& arrived) {
    wxUIActionSimulator simulator;
    simulator.MouseUp();
    if (!WaitFor(arrived, answerTime)) {
        ADD_FAILURE() << "user::Release: the release did not arrive";
    }
}

void DoubleClick(wxWindow* window, const std::function<bool()>& arrived) {
    const wxRect area = window->GetScreenRect();
    const wxPoint centre(area.x + area.width / 2, area.y + area.height / 2);
    wxUIActionSimulator simulator;
    KeepApartFromTheLastClick();
    // Come in from just above, inside the window: a pointer already resting there (from an
    // earlier test) would enter nothing, and the button would not know it is over it. Wine may
    // lose the pointer's return from outside its windows. The first move must have settled
    // before the second: Wine, handling it late, would put the pointer back above the control.
    if (!PointerRestsAt(simulator, wxPoint(centre.x, area.y - 4)) ||
        !PointerRestsAt(simulator, centre)) {
        const wxPoint at = wxGetMousePosition();
        ADD_FAILURE() << "user::DoubleClick: the pointer did not rest on the control (at " << at.x
                      << "," << at.y << " instead of " << centre.x << "," << centre.y << ")";
        return;
    }
    if (!ShowsThePointerOver(window)) {
        ADD_FAILURE() << "user::DoubleClick: the button did not show the pointer over it";
        return;
    }
    Pump(std::chrono::milliseconds(50));
    const Arrivals arrivals(window);
    simulator.MouseDblClick();
    lastClick = std::chrono::steady_clock::now();
    if (!WaitFor([&] { return arrivals.Gone() || (arrivals.ups >= 2 && arrived()); }, answerTime)) {
        ADD_FAILURE() << "user::DoubleClick: " << arrivals.downs << " presses and " << arrivals.ups
                      << " releases arrived";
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
