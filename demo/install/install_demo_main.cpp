// Entry of PellamorInstallDemo: the program's shell with the sample install client instead of
// the uninstaller's, so that the install flow runs for real. A silent run uses a console
// application object, as the uninstaller does. With "/autoplay=<milliseconds>" the window
// walks through the flow by itself (for scripts and screenshots).
#include <cwchar>

#include <wx/app.h>
#include <wx/log.h>

#include "app/app.h"
#include "app/command_line.h"
#include "demo/install/autoplay.h"
#include "demo/install/offer_pages.h"
#include "demo/install/sample_client.h"
#include "flow/installer_manager.h"
#include "system/text.h"

namespace {

SampleInstaller sampleInstaller;

/// The window run: the offer pages are in memory before the screens are built.
class InstallDemoApp : public App {
public:
    bool OnInit() override {
        RegisterOfferPages();
        if (!App::OnInit()) {
            return false;
        }
        const auto config = sampleInstaller.GetConfig();
        auto* installer = dynamic_cast<InstallerManager*>(screenManager.get());
        if (installer != nullptr && config->Has(L"autoplay")) {
            const long step = std::wcstol(config->Get(L"autoplay").c_str(), nullptr, 10);
            StartAutoplay(*installer, step > 0 ? static_cast<int>(step) : 1500);
        }
        return true;
    }
};

wxAppConsole* CreateWindowApp() {
    return new InstallDemoApp;
}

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
    UseClient(sampleInstaller);
    wxApp::SetInitializerFunction(IsSilentRun(argc, argv) ? CreateSilentApp : CreateWindowApp);
    const int code = wxEntry(argc, argv);
    return FailureExitCode() != 0 ? FailureExitCode() : code;
}
