#include "app/single_instance.h"

#include <memory>
#include <utility>

#include <wx/app.h>
#include <wx/ipc.h>
#include <wx/log.h>
#include <wx/snglinst.h>
#include <wx/utils.h>

#include "app/ipc_service.h"

namespace {

// Held from the first check until StopSingleInstance. Deliberately not a smart pointer: its
// destructor needs the toolkit, which a static destructor would run after the toolkit has shut
// down (a crash). Start-up releases it on every way out; the system frees what is left.
wxSingleInstanceChecker* instanceGuard = nullptr;

} // namespace

bool IsAnotherInstanceRunning() {
    // A guard that cannot be created or inspected only means "the only instance"; the toolkit
    // would otherwise log it (on standard error, or in a dialog).
    wxLogNull quiet;
    if (instanceGuard == nullptr) {
        auto guard = std::make_unique<wxSingleInstanceChecker>();
        // The toolkit's default name: the application's name, "-", the login name. (Its own
        // CreateDefault assumes a GUI application object; a silent run has a console one.)
        const wxAppConsole* app = wxAppConsole::GetInstance();
        const wxString name = (app ? app->GetAppName() : wxString()) + wxS("-") + wxGetUserId();
        if (!guard->Create(name)) {
            return false;
        }
        instanceGuard = guard.release();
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
    delete std::exchange(instanceGuard, nullptr);
}
