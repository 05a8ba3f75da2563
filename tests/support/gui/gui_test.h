#pragma once

#include <chrono>

#include <wx/window.h>

namespace testing_support {

/// Handles the events that are due, then the idle work (deleting destroyed windows among it).
void Pump();

/// Pumps events until condition holds or seconds pass; returns the condition's last answer.
template <typename Condition>
bool PumpUntil(Condition condition, double seconds = 10.0) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(seconds));
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return condition();
        }
        Pump();
        wxMilliSleep(10);
    }
    return true;
}

/// Pumps events for the given time.
void PumpFor(double seconds);

/// Moves the pointer onto the centre of window and clicks the left button there, as a user
/// would (through the X server), then pumps until the click has been handled.
void Click(wxWindow* window);

/// Presses one key (a wxKeyCode or a character) with optional modifiers (wxMOD_*), as a user
/// would, then pumps.
void PressKey(int keyCode, int modifiers = 0);

/// Whether the window has the keyboard focus.
bool HasFocus(const wxWindow* window);

} // namespace testing_support
