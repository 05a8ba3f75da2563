#include "app/single_instance.h"

#include <memory>
#include <utility>

#include <wx/app.h>
#include <wx/log.h>
#include <wx/snglinst.h>
#include <wx/utils.h>

#include "app/ipc_service.h"

namespace {

// Held from the first check until StopSingleInstance. Deliberately not smart pointers: their
// destructors need the toolkit, which a static destructor would run after the toolkit has shut
// down (a crash). Start-up releases them on every way out; the system frees what is left.
wxSingleInstanceChecker* instanceGuard = nullptr;
// Exists in window mode only, from the end of start-up until the exit handler.
TServer* raiseServer = nullptr;

const wxString raiseTopic = wxS("a_topic");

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
    const wxString service = RaiseServiceName();
    if (service.empty()) {
        return;
    }
    wxClient client;
    std::unique_ptr<wxConnectionBase> connection(
        client.MakeConnection(wxS("localhost"), service, raiseTopic));
    if (connection) {
        connection->Execute("raise"); // text, with its terminating zero
        connection->Disconnect();
    }
}

void StartRaiseServer(wxTopLevelWindow* window) {
    wxLogNull quiet; // a service that cannot be registered only means no raising
    delete std::exchange(raiseServer, new TServer);
    raiseServer->window = window;
    const wxString service = RaiseServiceName();
    if (!service.empty()) {
        raiseServer->Create(service);
    }
}

void StopSingleInstance() {
    delete std::exchange(raiseServer, nullptr);
    delete std::exchange(instanceGuard, nullptr);
}

TServer::~TServer() = default;

wxConnectionBase* TServer::OnAcceptConnection(const wxString& /*topic*/) {
    auto* connection = new TConnection; // the toolkit deletes it on disconnect
    connection->window = window.get();
    return connection;
}

TConnection::~TConnection() = default;

bool TConnection::OnExec(const wxString& topic, const wxString& command) {
    wxTopLevelWindow* target = window.get();
    // A closed window waits for deletion until the toolkit is idle: leave it alone meanwhile.
    const bool closing = target && (target->IsBeingDeleted() || wxPendingDelete.Member(target));
    if (topic == raiseTopic && command == wxS("raise") && target && !closing) {
        target->Iconize(false);
    }
    return true;
}
