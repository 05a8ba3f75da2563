// The uninstaller's start-up for the start-up benchmark: the program's own application object
// and start-up path, which writes "painted" to standard output once the confirmation screen has
// been drawn for the first time and then closes the window (nothing is removed: the uninstall
// button is never pressed).
#include <cstdio>

#include <wx/app.h>
#include <wx/log.h>

#include "app/app.h"
#include "ui/uninstall_screens.h"
#include "wizard/uninstaller_manager.h"

namespace {

class StartupBenchApp : public App {
public:
    StartupBenchApp() : App({.uninstall = MakeScreenManager<UninstallerManager>}) {}

    bool OnInit() override {
        if (!App::OnInit()) {
            return false;
        }
        auto& flow = static_cast<UninstallerManager&>(*screenManager);
        flow.GetConfirmationScreen()->brandPanel->Bind(
            wxEVT_PAINT, [this, &flow](wxPaintEvent& event) {
                event.Skip();
                if (!painted) {
                    painted = true;
                    std::fputs("painted\n", stdout);
                    std::fflush(stdout);
                    CallAfter([&flow] { flow.CloseWindow(); });
                }
            });
        return true;
    }

private:
    bool painted = false;
};

} // namespace

wxIMPLEMENT_APP_NO_MAIN(StartupBenchApp);

int main(int argc, char** argv) {
    wxSetAssertHandler(nullptr);
    wxLog::SetLogLevel(wxLOG_Info);
    return wxEntry(argc, argv);
}
