#include "app/ipc_service.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

wxString RaiseServiceName() {
    wxString folder;
    if (!wxGetEnv(wxS("XDG_RUNTIME_DIR"), &folder) || folder.empty()) {
        folder = wxStandardPaths::Get().GetTempDir();
    }
    return wxFileName(folder, wxS("pellamor-62540-") + wxGetUserId()).GetFullPath();
}
