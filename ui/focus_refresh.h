#pragma once

class wxWindow;

/// Repaints control whenever it gains or loses the keyboard focus, for the controls whose own
/// painting shows the focus. The focus events go on to the toolkit.
void RefreshOnFocusChange(wxWindow* control);
