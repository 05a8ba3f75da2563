// The program's own start-up and exit (RunProgram, App) with a test of its own driving the
// window: it serves the report address on 127.0.0.1 with a server that accepts and never
// answers (stored as the product key's report value), presses Uninstall and, once the
// removal's PUT has connected, ends the session. Natively that is a close that cannot be
// refused, after which the toolkit runs the exit handler as the last window goes; on Windows
// the helper given as /endsession= sends the window the log-off messages, and the toolkit's own
// handler of the end of the session runs it. A run with /silent is the program's silent run.
#include <cstdint>
#include <memory>

#include <wx/app.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include "app/app.h"
#include "flow/client.h"
#include "support/system/registry_seed.h"
#include "ui/main_window.h"
#include "ui/styled_button.h"
#include "ui/uninstall_screens.h"
#include "unit/app/silent_server.h"
#include "wizard/uninstaller_manager.h"

namespace {

class SessionEndApp : public App {
public:
    SessionEndApp() : App({.uninstall = MakeScreenManager<UninstallerManager>}) {}

    bool OnInit() override {
        if (!App::OnInit()) {
            return false;
        }
        server = std::make_unique<SilentServer>();
        auto* client = dynamic_cast<Client*>(&GetClient());
        if (server->Port() == 0 || client == nullptr) {
            return false;
        }
        const auto config = client->GetConfig();
        const std::wstring key =
            L"SOFTWARE\\" + config->Get(L"Registry") + L"\\" + config->Get(L"SystemName");
        const std::wstring address =
            wxString::Format("http://127.0.0.1:%u/report", unsigned{server->Port()}).ToStdWstring();
        if (!SeedRegistryString(RegistryRoot::CurrentUser, key, L"report", address, false)) {
            return false;
        }
        endSession = config->Get(L"endsession");
        watch.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            if (server->Connected()) {
                watch.Stop();
                EndSession();
            }
        });
        watch.Start(20);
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
        watch.Stop();
        return App::OnExit();
    }

private:
    // The removal's PUT waits for its answer now.
    void EndSession() {
        auto* window = dynamic_cast<MainWindow*>(GetTopWindow());
        if (window == nullptr) {
            return;
        }
        if (endSession.empty()) {
            window->Close(true);
            return;
        }
        const auto handle = reinterpret_cast<std::uintptr_t>(window->GetHandle());
        wxExecute(wxString::Format("\"%s\" %llx", wxString(endSession),
                                   static_cast<unsigned long long>(handle)),
                  wxEXEC_ASYNC);
    }

    // Holds the PUT's connection open for as long as the application object lives.
    std::unique_ptr<SilentServer> server;
    wxTimer watch;
    std::wstring endSession;
};

wxAppConsole* CreateSessionEndApp() {
    return new SessionEndApp;
}

} // namespace

int main(int argc, char** argv) {
    return RunProgram(argc, argv, CreateSessionEndApp);
}
