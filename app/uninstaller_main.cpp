// Entry of PellamorUninstaller. The toolkit's application entry runs the start-up; a silent
// run uses a console application object so that no graphical toolkit is initialised (on
// Linux, GTK needs a display that a silent run over SSH or in CI does not have). Which object
// to create is read from the command line with the same parser that Initialize uses later;
// the start-up order itself is the same for both.
#include <wx/app.h>
#include <wx/log.h>

#include "app/app.h"
#include "app/command_line.h"
#include "system/text.h"

wxIMPLEMENT_APP_NO_MAIN(App);

namespace {

wxAppConsole* CreateSilentApp() {
    return new SilentApp;
}

bool IsSilentRun(int argc, char** argv) {
    std::vector<std::wstring> arguments;
    for (int i = 0; i < argc; ++i) {
        arguments.push_back(FromUtf8(argv[i]));
    }
    ConfigDictionary options;
    ParseCommandLine(arguments, options);
    return options.Has(L"silent");
}

} // namespace

int main(int argc, char** argv) {
    wxSetAssertHandler(nullptr);
    wxLog::SetLogLevel(wxLOG_Info);
    if (IsSilentRun(argc, argv)) {
        wxApp::SetInitializerFunction(CreateSilentApp);
    }
    const int code = wxEntry(argc, argv);
    return FailureExitCode() != 0 ? FailureExitCode() : code;
}
