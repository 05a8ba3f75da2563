#pragma once

#include <functional>

class wxPoint;
class wxWindow;

/// What a user does, through the X server (the UI action simulator), each followed by enough
/// event handling for the program to have reacted.
namespace user {

/// Moves the pointer onto the centre of window and clicks the left button there. A pointer, hover
/// or press of a styled button that did not arrive fails the test natively; under Wine, which
/// can lose a press while the window changes screens, the click is tried again (at most three
/// times, each retry printed as a line starting "user::Click: "). On a styled button it returns
/// once the release has reached the button, so the click's action has run.
void Click(wxWindow* window);

/// Moves the pointer to point (screen coordinates) and clicks the left button there.
void ClickAt(const wxPoint& point);

/// Moves the pointer to point (screen coordinates) and presses the left button there, leaving
/// it down, until arrived() holds with the pointer still at point: natively once (a press that
/// does not arrive there fails the test); under Wine up to three times, each retry printed as
/// for Click.
void PressAt(const wxPoint& point, const std::function<bool()>& arrived);

/// Presses one key (a wxKeyCode or a character) with modifiers (wxMOD_*).
void PressKey(int keyCode, int modifiers = 0);

/// Whether window has the keyboard focus.
bool HasFocus(const wxWindow* window);

} // namespace user
