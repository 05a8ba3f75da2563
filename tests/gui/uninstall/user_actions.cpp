#include "user_actions.h"

#include <chrono>

#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "gui/gui_test.h"

namespace user {

void Click(wxWindow* window) {
    // Two presses within the double-click time would be a double click, which the styled
    // buttons count as one more click: a user's separate clicks are further apart.
    static auto lastClick = std::chrono::steady_clock::time_point();
    const auto apart = std::chrono::milliseconds(700);
    if (const auto since = std::chrono::steady_clock::now() - lastClick; since < apart) {
        Pump(std::chrono::duration_cast<std::chrono::milliseconds>(apart - since));
    }
    wxUIActionSimulator simulator;
    const wxRect area = window->GetScreenRect();
    const wxPoint centre(area.x + area.width / 2, area.y + area.height / 2);
    simulator.MouseMove(centre);
    // The control must see the pointer arrive before the button goes down.
    WaitFor([&] { return wxGetMousePosition() == centre; });
    Pump(std::chrono::milliseconds(50));
    simulator.MouseDown();
    Pump(std::chrono::milliseconds(50));
    simulator.MouseUp();
    lastClick = std::chrono::steady_clock::now();
    Pump(std::chrono::milliseconds(100));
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
