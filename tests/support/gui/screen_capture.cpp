#include "support/gui/screen_capture.h"

#include <wx/filename.h>
#include <wx/window.h>

// Natively the toolkit asks the X server for a child's place (its parent's origin) but answers a
// top-level window's own position from its last configure event, which a busy machine delivers
// late: a top-level window's client origin is asked of the server too. On Windows every position
// is the window system's own state (GetWindowRect, ClientToScreen).
wxRect CaptureArea(const wxWindow* window) {
    if (window->IsTopLevel()) {
        return {window->ClientToScreen(wxPoint(0, 0)), window->GetClientSize()};
    }
    return {window->GetScreenPosition(), window->GetSize()};
}

bool SaveScreenshot(wxWindow* window, const wxString& path) {
    const wxImage image = CaptureWindow(window);
    if (!image.IsOk()) {
        return false;
    }
    wxFileName::Mkdir(wxFileName(path).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    return image.SaveFile(path, wxBITMAP_TYPE_PNG);
}
