#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include <wx/filefn.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include "app/app.h"
#include "app/single_instance.h"
#include "config/config.h"
#include "flow/client.h"
#include "gui/gui_test.h"
#include "gui/test_platform.h"
#include "gui/user_actions.h"
#include "i18n/translate_manager.h"
#include "support/flow/installation.h"
#include "system/process.h"
#include "ui/main_window.h"
#include "ui/uninstall_screens.h"
#include "wizard/uninstaller_manager.h"

namespace testing_support {

/// The uninstaller's client with the program's own path in a seeded installation; optionally a
/// last step that holds the task list, after the removal, until the test lets it go.
class TestUninstaller : public AppUninstaller {
public:
    explicit TestUninstaller(std::wstring ownPath) {
        SetOwnPathSource([path = std::move(ownPath)] { return path; });
    }

    bool Prepare() override {
        const bool prepared = AppUninstaller::Prepare();
        if (gated) {
            tasks.Add(PlainStep([this](const std::shared_ptr<Context>&) {
                while (!released) {
                    wxMilliSleep(10);
                }
            }));
        }
        return prepared;
    }

    bool gated = false;
    std::atomic<bool> released{false};
};

/// Starts a program that sleeps under the product's executable name ("pellamor.exe") in folder
/// and waits until the system's process list shows it there. Returns its process id (0 when it
/// did not start).
inline long StartFakeProduct(const Directory& folder) {
    const std::wstring program = folder.Join(L"pellamor.exe").Path();
    wxRemoveFile(wxString(program));
    wxCopyFile(wxString(SleeperProgram()), wxString(program));
    wxChmod(wxString(program), 0755);
    const long pid =
        wxExecute(wxString(L"\"" + program + L"\" " + SleeperArguments(60)), wxEXEC_ASYNC);
    ::WaitFor(
        [&] {
            ProcessTable processes;
            processes.Refresh();
            return processes.IsRunningFrom(L"pellamor.exe", folder.Path());
        },
        std::chrono::milliseconds(10000));
    return pid;
}

/// A complete installation of a uniquely named product in a sandbox (the installation folder is
/// the product's real one, where the running check looks), and the uninstaller's window on it,
/// opened by the program's own start-up path.
class UninstallWindow {
public:
    /// With brandName the window shows the brand's own product name (as in the pictures for
    /// people); otherwise the unique test name, after which the shortcuts are named.
    explicit UninstallWindow(std::vector<std::wstring> extraArguments = {}, bool gated = false,
                             bool brandName = false)
        : client(InstallFolder().Join(L"PellamorUninstaller" + ProgramExtension()).Path()) {
        product.install = InstallFolder();
        // Under Wine the installation lies outside the sandbox (in the prefix's programs
        // folder), under a unique name: the window removes it, and so does the test's end.
        if (product.install.Path().rfind(product.sandbox.Root(), 0) != 0) {
            leftInstall = product.install;
        }
        product.ownPath = product.install.Join(L"PellamorUninstaller" + ProgramExtension()).Path();
        product.Seed();
        wxMkdir(wxString(product.sandbox.Path(L"run")), 0700);
        wxSetEnv("XDG_RUNTIME_DIR", wxString(product.sandbox.Path(L"run")));

        client.gated = gated;
        std::vector<std::wstring> arguments{product.ownPath, L"/SystemName=" + product.systemName,
                                            L"/AppData=OlvarenTest", L"/Registry=OlvarenReg"};
        // Natively the per-user installation; Wine always runs elevated and has no per-user
        // programs folder, so there the machine-wide one.
        if (!RunsUnderWine()) {
            arguments.insert(arguments.begin() + 1, L"/noadmin=1");
        }
        arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
        texts = BuildProductTexts(BrandingDictionary, 1);
        if (!brandName) {
            texts.displayName = product.displayName;
        }
        initialized = client.Initialize(arguments, L"en", texts);
        window = OpenWindow(client, texts, {.uninstall = MakeScreenManager<UninstallerManager>},
                            translations, screens);
        // Active, as after a user's start: the first click then goes to the controls instead
        // of activating the window.
        window->Raise();
        ::WaitFor([this] { return window && window->IsShownOnScreen() && window->IsActive(); });
        ::Pump(std::chrono::milliseconds(200));
    }

    ~UninstallWindow() {
        client.released = true;
        if (window) {
            window->SetCloseMode(CloseMode::CloseAtOnce);
            window->Destroy();
        }
        ::WaitFor([this] { return !window; }, std::chrono::milliseconds(5000));
        StopSingleInstance();
        screens.reset();
        translations.reset();
        // The worker of a run that a test left early must not outlive the sandbox.
        ::Pump(std::chrono::milliseconds(100));
        if (!leftInstall.Empty()) {
            leftInstall.RemoveTreeQuietly();
        }
    }

    UninstallWindow(const UninstallWindow&) = delete;
    UninstallWindow& operator=(const UninstallWindow&) = delete;

    UninstallerManager& Manager() const { return static_cast<UninstallerManager&>(*screens); }
    bool Closed() const { return !window; }
    /// Whether screen is the one shown.
    bool Showing(const Screen* screen) const {
        return screens->GetCurrent() == screen && screen->IsShown();
    }

    Installation product;
    TestUninstaller client;
    ProductTexts texts;
    bool initialized = false;
    std::shared_ptr<TranslateManager> translations;
    std::shared_ptr<ScreenManager> screens;
    wxWeakRef<MainWindow> window;

private:
    // The product's installation folder as the client will see it: natively the per-user one
    // below the sandbox, under Wine the machine-wide one. Never empty: the removal empties the
    // folder the uninstaller runs from.
    Directory InstallFolder() const {
        product.context->GetFileSystem()->SetElevated(RunsUnderWine());
        const Directory folder =
            product.context->GetFileSystem()->GetProductDirectory(ProductDirectory::Install);
        return folder.Empty() ? product.install : folder;
    }

    Directory leftInstall;
};

} // namespace testing_support
