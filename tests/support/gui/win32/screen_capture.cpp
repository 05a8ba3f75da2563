#include "support/gui/screen_capture.h"

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/filename.h>
#include <wx/utils.h>
#include <wx/window.h>

// The toolkit asks Windows for every position (GetWindowRect, ClientToScreen): it is the window
// system's own state, with nothing to hear of later.
wxRect CaptureArea(const wxWindow* window) {
    if (window->IsTopLevel()) {
        return {window->ClientToScreen(wxPoint(0, 0)), window->GetClientSize()};
    }
    return {window->GetScreenPosition(), window->GetSize()};
}

// Windows (and Wine) read the screen through a screen device context, at the window's place:
// a message box in front of the window is in the picture, as a user sees it.
wxImage CaptureWindow(wxWindow* window) {
    window->Refresh();
    window->Update();
    for (int i = 0; i < 20; ++i) {
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
    const wxRect area = CaptureArea(window);
    wxScreenDC screen;
    wxBitmap bitmap(area.GetWidth(), area.GetHeight(), 24);
    wxMemoryDC memory(bitmap);
    memory.Blit(0, 0, area.GetWidth(), area.GetHeight(), &screen, area.GetX(), area.GetY());
    memory.SelectObject(wxNullBitmap);
    return bitmap.ConvertToImage();
}

bool SaveScreenshot(wxWindow* window, const wxString& path) {
    const wxImage image = CaptureWindow(window);
    if (!image.IsOk()) {
        return false;
    }
    wxFileName::Mkdir(wxFileName(path).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    return image.SaveFile(path, wxBITMAP_TYPE_PNG);
}
