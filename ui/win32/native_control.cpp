/*
 * Hands a control's painting to a supplied function and guards mouse capture so that a repeated
 * hold or release does nothing.
 */
#include "ui/native_control.h"

#include <memory>
#include <utility>

#include <wx/dcclient.h>
#include <wx/graphics.h>
#include <wx/window.h>

// Windows sends paint events to native controls too: a paint handler replaces their look.
void SetOwnPainting(wxWindow* control, PaintFunction paint) {
    control->SetBackgroundStyle(wxBG_STYLE_PAINT);
    control->Bind(wxEVT_PAINT, [control, paint = std::move(paint)](wxPaintEvent&) {
        // Needed even if no graphics context can be created: without a wxPaintDC the area stays
        // invalid and Windows keeps sending paint messages.
        wxPaintDC dc(control);
        const std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
        if (gc) {
            gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
            paint(dc, *gc);
        }
    });
}

void HoldPointer(wxWindow* control) {
    if (!control->HasCapture()) {
        control->CaptureMouse();
    }
}

// The system may already have taken the capture away, and wxWidgets asserts on releasing one not
// held.
void ReleasePointer(wxWindow* control) {
    if (control->HasCapture()) {
        control->ReleaseMouse();
    }
}
