#include "app/single_instance.h"

#include <memory>

#include <wx/app.h>
#include <wx/ipc.h>
#include <wx/log.h>
#include <wx/snglinst.h>
#include <wx/utils.h>

#include "app/ipc_service.h"

namespace {

// Held from the first check until StopSingleInstance or process exit.
std::unique_ptr<wxSingleInstanceChecker> instanceGuard;

} // namespace

bool IsAnotherInstanceRunning() {
    // A guard that cannot be created or inspected only means "the only instance"; the toolkit
    // would otherwise log it (on standard error, or in a dialog).
    wxLogNull quiet;
    if (!instanceGuard) {
        instanceGuard = std::make_unique<wxSingleInstanceChecker>();
        // The toolkit's default name: the application's name, "-", the login name. (Its own
        // CreateDefault assumes a GUI application object; a silent run has a console one.)
        const wxAppConsole* app = wxAppConsole::GetInstance();
        const wxString name = (app ? app->GetAppName() : wxString()) + wxS("-") + wxGetUserId();
        if (!instanceGuard->Create(name)) {
            instanceGuard.reset();
            return false;
        }
    }
    return instanceGuard->IsAnotherRunning();
}

void RaiseRunningInstance() {
    wxLogNull quiet; // no first instance to talk to is not worth a message
    wxClient client;
    std::unique_ptr<wxConnectionBase> connection(
        client.MakeConnection(wxS("localhost"), RaiseServiceName(), wxS("a_topic")));
    if (connection) {
        connection->Execute("raise");
        connection->Disconnect();
    }
}

void StopSingleInstance() {
    instanceGuard.reset();
}
