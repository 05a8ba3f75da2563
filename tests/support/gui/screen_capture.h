#pragma once

#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/string.h>

class wxWindow;

/// The part of the screen CaptureWindow reads for window, in screen coordinates, from where the
/// window system has the window now (not from a position the toolkit may still have to hear
/// of): a top-level window's client area, another window's whole area.
wxRect CaptureArea(const wxWindow* window);

/// What the screen shows at CaptureArea(window) now, in device pixels (twice the logical size at
/// GDK_SCALE=2): natively read from the X server with ImageMagick's import (the toolkit's screen
/// device context returns stale content under GTK 3). A message box in front of the window is
/// in the picture. An invalid image when that failed.
wxImage CaptureWindow(wxWindow* window);

/// CaptureWindow saved as a PNG file (folders created); false when that failed.
bool SaveScreenshot(wxWindow* window, const wxString& path);
