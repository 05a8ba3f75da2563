/*
 * Binds one repaint handler to both focus events and skips them for further handling.
 */
#include "ui/focus_refresh.h"

#include <wx/window.h>

void RefreshOnFocusChange(wxWindow* control) {
    for (const auto type : {wxEVT_SET_FOCUS, wxEVT_KILL_FOCUS}) {
        control->Bind(type, [control](wxFocusEvent& event) {
            control->Refresh();
            event.Skip();
        });
    }
}
