// A second instance that says what the test wants: connects to this user's raise service with
// the given topic, sends the given command as text (with its terminating zero) and ends.
// Exit code 0 when a connection was made, 1 when not, 2 on wrong usage.
#include <memory>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/ipc.h>
#include <wx/log.h>

#include "app/ipc_service.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        return 2;
    }
    wxInitializer toolkit(argc, argv);
    wxLogNull quiet;
    wxClient client;
    std::unique_ptr<wxConnectionBase> connection(
        client.MakeConnection(wxS("localhost"), RaiseServiceName(), wxString::FromUTF8(argv[1])));
    if (!connection) {
        return 1;
    }
    connection->Execute(argv[2]);
    connection->Disconnect();
    return 0;
}
