#pragma once

#include <functional>

class wxPoint;
class wxWindow;

/// What a user does, through the X server (the UI action simulator), each followed by enough
/// event handling for the program to have reacted.
namespace user {

/// Moves the pointer onto the centre of window and clicks the left button there. Every click is
/// checked on every control: the pointer resting there, the press and the release reaching the
/// control (and a styled button showing the pointer over it and the press, a check box sending
/// its click). One that did not arrive fails the test natively; under Wine, which can lose a
/// press while the window changes screens, the click is tried again (at most three times, each
/// retry printed as a line starting "user::Click: "). It returns once the release has reached
/// the control, so the click's action has run.
void Click(wxWindow* window);

/// Moves the pointer to point (screen coordinates) and clicks the left button there, on the
/// program's window found there (a page in a web view, whose pointer events the toolkit does
/// not see): the click arrived when shown() holds within 4 s, checked and tried again as Click
/// does.
void ClickAt(const wxPoint& point, const std::function<bool()>& shown);

/// Moves the pointer to point (screen coordinates) and waits until it rests there; one that
/// does not fails the test.
void MoveTo(const wxPoint& point);

/// Lets go of the left button wherever the pointer is, and waits until arrived() holds; one
/// that does not within 4 s fails the test.
void Release(const std::function<bool()>& arrived);

/// Moves the pointer onto the centre of window and double-clicks there, once a styled button
/// shows the pointer over it (apart from the last click, as Click is); both releases must reach
/// window and arrived() must hold within 4 s, or the test fails. Never tried again: a second
/// attempt would be more clicks.
void DoubleClick(wxWindow* window, const std::function<bool()>& arrived);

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
