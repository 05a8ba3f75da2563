#pragma once

#include <wx/image.h>
#include <wx/string.h>

class wxWindow;

/// What window shows on the X screen now, in device pixels (twice the logical size at
/// GDK_SCALE=2), read from the X server with ImageMagick's import (the toolkit's screen device
/// context returns stale content under GTK 3). An invalid image when that failed.
wxImage CaptureWindow(wxWindow* window);

/// CaptureWindow saved as a PNG file (folders created); false when that failed.
bool SaveScreenshot(wxWindow* window, const wxString& path);
