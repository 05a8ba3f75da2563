#include "support/gui/screen_capture.h"

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/utils.h>
#include <wx/window.h>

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
