#pragma once

#include <string>

/// The installation folder the install screens' sample settings offer, written as the
/// platform's settings screen would show it.
std::wstring SampleInstallFolder();

/// Whether the window tests run as a Windows program under Wine, whose window system differs
/// from Windows' in a few measured ways (reported pointer jumps, lost presses).
bool RunsUnderWine();

/// Answers "No" to the message box this (the GUI) thread shows, as a user would: natively with
/// Escape; on Windows a Yes/No box has no Cancel and ignores Escape, so its No button is
/// pressed.
void AnswerMessageBoxNo();
