#include "app/single_instance.h"

#include <memory>

#include <wx/ipc.h>
#include <wx/snglinst.h>

#include "app/ipc_service.h"

namespace {

// Held from the first check until StopSingleInstance or process exit.
std::unique_ptr<wxSingleInstanceChecker> instanceGuard;

} // namespace

bool IsAnotherInstanceRunning() {
    if (!instanceGuard) {
        instanceGuard = std::make_unique<wxSingleInstanceChecker>();
        // Default name: the application's name, "-", the login name.
        if (!instanceGuard->CreateDefault()) {
            instanceGuard.reset();
            return false;
        }
    }
    return instanceGuard->IsAnotherRunning();
}

void RaiseRunningInstance() {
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
