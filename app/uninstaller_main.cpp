// Entry of PellamorUninstaller. The toolkit's application entry runs the start-up; a silent
// run uses a console application object so that no graphical toolkit is initialised (on
// Linux, GTK needs a display that a silent run over SSH or in CI does not have). Which object
// to create is read from the one parse of the command line whose options Initialize gets; the
// start-up order itself is the same for both. The program's client is the uninstaller's,
// so the window application object gets the uninstall flow only: the install flow's screens
// and its web view are not linked.
#include <wx/app.h>

#include "app/app.h"
#include "wizard/uninstaller_manager.h"

namespace {

wxAppConsole* CreateWindowApp() {
    return new App({.uninstall = MakeScreenManager<UninstallerManager>});
}

} // namespace

int main(int argc, char** argv) {
    return RunProgram(argc, argv, CreateWindowApp);
}
