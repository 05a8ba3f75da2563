#include "ui/native_control.h"

#include <dlfcn.h>

#include <utility>

#include <wx/graphics.h>
#include <wx/window.h>
// Needs the settings the headers above bring in.
#include <wx/dcgraph.h>

// GTK never sends paint events for its native widgets (button, check button, combo box): their
// "draw" signal is taken over instead, and the program's painting runs on the cairo context GTK
// hands to it. The few GLib/GTK entry points are looked up in the already loaded libraries
// (the toolkit links them), so that no GTK development files are needed to build.
namespace {

using ConnectData = unsigned long (*)(void* instance, const char* signal, void (*handler)(),
                                      void* data, void (*destroy)(void* data, void* closure),
                                      int flags);

template <class Function>
Function Lookup(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}

struct DrawTarget {
    wxWindow* control;
    PaintFunction paint;
};

int OnDraw(void* widget, void* cairo, void* data) {
    (void)widget;
    auto* target = static_cast<DrawTarget*>(data);
    wxGraphicsContext* gc =
        wxGraphicsRenderer::GetDefaultRenderer()->CreateContextFromNativeContext(cairo);
    if (gc == nullptr) {
        return 0;
    }
    gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
    wxGCDC dc(gc); // owns gc
    target->paint(dc, *gc);
    return 1; // the widget's own drawing does not run
}

void FreeTarget(void* data, void*) {
    delete static_cast<DrawTarget*>(data);
}

} // namespace

void SetOwnPainting(wxWindow* control, PaintFunction paint) {
    static const auto connect = Lookup<ConnectData>("g_signal_connect_data");
    if (connect == nullptr || control->GetHandle() == nullptr) {
        return;
    }
    control->SetBackgroundStyle(wxBG_STYLE_PAINT);
    auto* target = new DrawTarget{control, std::move(paint)};
    connect(control->GetHandle(), "draw", reinterpret_cast<void (*)()>(&OnDraw), target,
            &FreeTarget, 0);
}

void HoldPointer(wxWindow*) {}

void ReleasePointer(wxWindow*) {}
