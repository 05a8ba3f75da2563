// The program's own start-up and exit (RunProgram, App) with a test of its own driving the
// window: it serves the report address on 127.0.0.1 with a server that accepts and never
// answers (storing the address as the product key's report value), presses Uninstall and,
// once the removal's PUT has connected, ends the session. Natively that is a close that cannot
// be refused, after which the toolkit runs the exit handler as the last window goes; on Windows
// the helper given as /endsession= sends the window the log-off messages, and the toolkit's own
// handler of the end of the session runs it. A run with /silent is the program's silent run.
#include <cstdint>
#include <memory>
#include <vector>

#include <wx/app.h>
#include <wx/socket.h>
#include <wx/utils.h>

#include "app/app.h"
#include "flow/client.h"
#include "support/system/registry_seed.h"
#include "ui/main_window.h"
#include "ui/styled_button.h"
#include "ui/uninstall_screens.h"
#include "wizard/uninstaller_manager.h"

namespace {

class SessionEndApp : public App {
public:
    SessionEndApp() : App({.uninstall = MakeScreenManager<UninstallerManager>}) {}

    bool OnInit() override {
        if (!App::OnInit()) {
            return false;
        }
        wxIPV4address local;
        local.Hostname("127.0.0.1");
        local.Service(0);
        server = std::make_unique<wxSocketServer>(local, wxSOCKET_REUSEADDR);
        wxIPV4address bound;
        if (!server->IsOk() || !server->GetLocal(bound)) {
            return false;
        }
        auto* client = dynamic_cast<Client*>(&GetClient());
        const auto config = client->GetConfig();
        const std::wstring key =
            L"SOFTWARE\\" + config->Get(L"Registry") + L"\\" + config->Get(L"SystemName");
        const std::wstring address =
            wxString::Format("http://127.0.0.1:%u/report", bound.Service()).ToStdWstring();
        if (!SeedRegistryString(RegistryRoot::CurrentUser, key, L"report", address, false)) {
            return false;
        }
        endSession = client->GetConfig()->Get(L"endsession");
        server->SetEventHandler(*this);
        server->SetNotify(wxSOCKET_CONNECTION_FLAG);
        server->Notify(true);
        Bind(wxEVT_SOCKET, [this](wxSocketEvent&) { OnReportConnection(); });
        CallAfter([this] {
            auto& flow = static_cast<UninstallerManager&>(*screenManager);
            StyledButton* uninstall = flow.GetConfirmationScreen()->uninstallButton;
            wxCommandEvent press(wxEVT_BUTTON, uninstall->GetId());
            press.SetEventObject(uninstall);
            uninstall->ProcessWindowEvent(press);
        });
        return true;
    }

    int OnExit() override {
        const int code = App::OnExit();
        // Only when the run ended within the limit, which this test does not expect.
        held.clear();
        server.reset();
        return code;
    }

private:
    void OnReportConnection() {
        // Held open and never read: the PUT waits for its answer.
        if (wxSocketBase* accepted = server->Accept(false)) {
            held.emplace_back(accepted);
        }
        if (ended) {
            return;
        }
        ended = true;
        auto* window = dynamic_cast<MainWindow*>(GetTopWindow());
        if (window == nullptr) {
            return;
        }
        if (endSession.empty()) {
            window->Close(true);
        } else {
            const wxString command =
                wxString::Format("\"%s\" %llx", wxString(endSession),
                                 static_cast<unsigned long long>(
                                     reinterpret_cast<std::uintptr_t>(window->GetHandle())));
            wxExecute(command, wxEXEC_ASYNC);
        }
    }

    std::unique_ptr<wxSocketServer> server;
    std::vector<std::unique_ptr<wxSocketBase>> held;
    std::wstring endSession;
    bool ended = false;
};

wxAppConsole* CreateSessionEndApp() {
    return new SessionEndApp;
}

} // namespace

int main(int argc, char** argv) {
    return RunProgram(argc, argv, CreateSessionEndApp);
}
