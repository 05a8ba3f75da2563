// Entry of PellamorUninstaller. The toolkit's application entry runs the start-up; a silent
// run uses a console application object so that no graphical toolkit is initialised (on
// Linux, GTK needs a display that a silent run over SSH or in CI does not have). Which object
// to create is read from the command line with the same parser that Initialize uses later;
// the start-up order itself is the same for both.
#include <wx/app.h>

#include "app/app.h"

wxIMPLEMENT_APP_NO_MAIN(App);

namespace {

wxAppConsole* CreateWindowApp() {
    return new App;
}

} // namespace

int main(int argc, char** argv) {
    return RunProgram(argc, argv, CreateWindowApp);
}
