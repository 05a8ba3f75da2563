// Entry of PellamorInstallDemo: the program's shell with the sample install client instead of
// the uninstaller's, so that the install flow runs for real. A silent run uses a console
// application object, as the uninstaller does. With "/autoplay=<milliseconds>" the window
// walks through the flow by itself (for scripts and screenshots). Its window links the install
// flow only.
#include <cwchar>

#include <wx/app.h>

#include "app/app.h"
#include "demo/install/autoplay.h"
#include "demo/install/offer_pages.h"
#include "demo/install/sample_client.h"
#include "wizard/installer_manager.h"

namespace {

SampleInstaller sampleInstaller;

/// The window run: the offer pages are in memory before the screens are built.
class InstallDemoApp : public App {
public:
    InstallDemoApp() : App({.install = MakeScreenManager<InstallerManager>}) {}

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

} // namespace

int main(int argc, char** argv) {
    UseClient(sampleInstaller);
    return RunProgram(argc, argv, CreateWindowApp);
}
