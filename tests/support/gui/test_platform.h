#pragma once

#include <string>

#include <wx/gdicmn.h>

class wxWindow;

/// The installation folder the install screens' sample settings offer, written as the
/// platform's settings screen would show it.
std::wstring SampleInstallFolder();

/// Whether the window tests run as a Windows program under Wine, whose window system differs
/// from Windows' in a few measured ways (reported pointer jumps, lost presses).
bool RunsUnderWine();

/// Where the window system has placed the top-level window topLevel now (the corner of its
/// frame): natively asked of the X server, on Windows the toolkit's own answer (it asks the
/// system each time). Natively the toolkit learns a top-level window's position from the
/// window manager's configure events, so the position it reports can differ meanwhile.
wxPoint PlacedAt(const wxWindow* topLevel);

/// Asks the window system to place the top-level window topLevel's frame at point, whatever
/// position the toolkit reports (the toolkit sends no request for a move to the position it
/// reports already). Natively through GTK; on Windows nothing (the reported position is the
/// window's).
void RequestPlace(wxWindow* topLevel, const wxPoint& point);

/// Answers "No" to the message box this (the GUI) thread shows, as a user would: natively with
/// Escape; on Windows a Yes/No box has no Cancel and ignores Escape, so its No button is
/// pressed.
void AnswerMessageBoxNo();

/// Turns the system's High Contrast on or off for this program as a user would, where a test
/// can: natively by choosing GTK's own HighContrast theme in GTK's settings (off: the theme in
/// use before), which GTK announces to the toolkit as a change of the system's colours. False
/// on Windows: Wine implements no High Contrast switch (its answer stays off), so those tests
/// give the theme a scheme of their own (SetHighContrastSource).
bool SwitchSystemHighContrast(bool on);
