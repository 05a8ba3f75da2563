#include "gui/user_actions.h"

#include <chrono>

#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "gui/gui_test.h"
#include "ui/styled_button.h"

namespace user {

namespace {

// Clicks at centre. With styled, the button there, a press it did not see is tried again,
// coming in from height pixels below.
void ClickOn(const wxPoint& centre, const StyledButton* styled, int height) {
    // Two presses within the double-click time would be a double click, which the styled
    // buttons count as one more click: a user's separate clicks are further apart.
    static auto lastClick = std::chrono::steady_clock::time_point();
    const auto apart = std::chrono::milliseconds(700);
    wxUIActionSimulator simulator;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (const auto since = std::chrono::steady_clock::now() - lastClick; since < apart) {
            Pump(std::chrono::duration_cast<std::chrono::milliseconds>(apart - since));
        }
        if (attempt > 0) {
            // Come in from outside again, as a user whose click did nothing would.
            simulator.MouseMove(centre + wxPoint(0, height));
            Pump(std::chrono::milliseconds(100));
        }
        simulator.MouseMove(centre);
        // The control must see the pointer arrive before the button goes down.
        WaitFor([&] { return wxGetMousePosition() == centre; });
        if (styled) {
            WaitFor([&] { return styled->GetState() == ButtonState::Hover; },
                    std::chrono::milliseconds(1000));
        }
        Pump(std::chrono::milliseconds(50));
        simulator.MouseDown();
        // Under Wine a press can get lost while the window changes screens (the button never
        // sees it); the styled buttons show whether it arrived, and only then is it a click.
        const bool arrived =
            !styled || WaitFor([&] { return styled->GetState() == ButtonState::Pressed; },
                               std::chrono::milliseconds(1000));
        simulator.MouseUp();
        lastClick = std::chrono::steady_clock::now();
        Pump(std::chrono::milliseconds(100));
        if (arrived) {
            return;
        }
    }
}

} // namespace

void Click(wxWindow* window) {
    const wxRect area = window->GetScreenRect();
    const wxPoint centre(area.x + area.width / 2, area.y + area.height / 2);
    ClickOn(centre, dynamic_cast<const StyledButton*>(window), area.height);
}

void ClickAt(const wxPoint& point) {
    ClickOn(point, nullptr, 0);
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
