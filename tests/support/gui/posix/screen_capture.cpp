#include "support/gui/screen_capture.h"

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/utils.h>
#include <wx/window.h>

namespace {

void Settle(wxWindow* window) {
    window->Refresh();
    window->Update();
    for (int i = 0; i < 20; ++i) {
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
}

} // namespace

wxImage CaptureWindow(wxWindow* window) {
    Settle(window);
    // The screen at the window's place as the X server has it (CaptureArea), rather than the
    // window's own drawable: a message box in front of the window is in the picture, as a
    // user sees it (the window's drawable leaves the box's place black).
    const double scale = window->GetContentScaleFactor();
    const wxRect area = CaptureArea(window);
    const auto device = [scale](int logical) { return static_cast<int>(logical * scale + 0.5); };
    const wxString file = wxFileName::CreateTempFileName("pellamor-capture") + ".png";
    const wxString crop = wxString::Format("%dx%d+%d+%d", device(area.width), device(area.height),
                                           device(area.x), device(area.y));
    // No shell: the arguments go to import as they are. The windows stay enabled meanwhile:
    // disabled ones would be captured greyed (dimmed images, an empty gauge).
    const wxCharBuffer cropBytes = crop.utf8_str();
    const wxCharBuffer fileBytes = file.utf8_str();
    const char* const argv[] = {"import",         "-window", "root",           "-crop",
                                cropBytes.data(), "+repage", fileBytes.data(), nullptr};
    wxImage image;
    if (wxExecute(argv, wxEXEC_SYNC | wxEXEC_HIDE_CONSOLE | wxEXEC_NODISABLE) == 0) {
        image.LoadFile(file, wxBITMAP_TYPE_PNG);
    }
    wxRemoveFile(file);
    wxRemoveFile(file.BeforeLast('.'));
    // A crop that reached past the screen comes back smaller: not a picture of the area.
    if (image.IsOk() && image.GetSize() != wxSize(device(area.width), device(area.height))) {
        return {};
    }
    return image;
}
