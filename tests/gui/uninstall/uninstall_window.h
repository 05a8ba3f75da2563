#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/filefn.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include "app/app.h"
#include "app/single_instance.h"
#include "config/config.h"
#include "flow/client.h"
#include "i18n/translate_manager.h"
#include "support/flow/installation.h"
#include "support/gui/gui_test.h"
#include "support/gui/test_platform.h"
#include "support/gui/user_actions.h"
#include "support/system/sandbox.h"
#include "system/process.h"
#include "ui/main_window.h"
#include "ui/uninstall_screens.h"
#include "wizard/uninstaller_manager.h"

namespace testing_support {

/// Where the test client holds its task list until the test lets it go.
enum class Gate {
    None,
    /// A step of its own between the first step and the removal step.
    BeforeRemoval,
    /// Inside the removal step, at the point between its second and third removal (after the
    /// installation folder's first entry).
    InsideRemoval,
    /// A last step after every removal step.
    AfterRemoval,
};

/// The uninstaller's client with the program's own path in a seeded installation, a gate that
/// holds the task list until the test lets it go or the program asks the run to stop (as an
/// entry that is being removed ends by itself), and a count of its task-list runs.
class TestUninstaller : public AppUninstaller {
public:
    explicit TestUninstaller(std::wstring ownPath) {
        SetOwnPathSource([path = std::move(ownPath)] { return path; });
    }

    bool Prepare() override {
        const bool prepared = AppUninstaller::Prepare();
        const auto hold = [this] {
            holding = true;
            while (!released && !context->StopRequested()) {
                wxMilliSleep(10);
            }
            holding = false;
        };
        switch (gate) {
        case Gate::None:
            break;
        case Gate::BeforeRemoval:
            tasks.entries.insert(tasks.entries.begin() + 1,
                                 PlainStep([hold](const std::shared_ptr<Context>&) { hold(); }));
            tasks.weight = 1.0f / static_cast<float>(tasks.entries.size());
            break;
        case Gate::InsideRemoval:
            // The removal's checkpoints: its start, then one before each entry.
            context->SetCheckpointHook([hold, passed = 0]() mutable {
                if (++passed == 3) {
                    hold();
                }
            });
            break;
        case Gate::AfterRemoval:
            tasks.Add(PlainStep([hold](const std::shared_ptr<Context>&) { hold(); }));
            break;
        }
        return prepared;
    }

    ProcessFunction GetProcess() override {
        return [this, process = AppUninstaller::GetProcess()](const ProgressCallback& progress) {
            ++runs;
            process(progress);
        };
    }

    Gate gate = Gate::None;
    std::atomic<bool> released{false};
    /// Whether the task list waits at the gate now.
    std::atomic<bool> holding{false};
    /// Task-list runs started.
    std::atomic<int> runs{0};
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
        : UninstallWindow(std::move(extraArguments), gated ? Gate::AfterRemoval : Gate::None,
                          brandName) {}

    UninstallWindow(std::vector<std::wstring> extraArguments, Gate gate, bool brandName = false)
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

        client.gate = gate;
        arguments = {product.ownPath, L"/SystemName=" + product.systemName, L"/AppData=OlvarenTest",
                     L"/Registry=OlvarenReg"};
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
        // Where the test puts it (the program centres it): see PlaceAndWait.
        if (window && !PlaceAndWait(window, wxPoint(120, 100))) {
            ADD_FAILURE() << "the window was not placed";
        }
        ::Pump(std::chrono::milliseconds(200));
    }

    ~UninstallWindow() {
        client.released = true;
        // The worker of a run that a test left early must not outlive the sandbox: it is asked
        // to stop at its next checkpoint and waited for.
        if (!client.StopWork(std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::seconds(20) * TimeFactor()))) {
            ADD_FAILURE() << "the uninstall run did not end";
        }
        if (window) {
            window->SetCloseMode(CloseMode::CloseAtOnce);
            window->Destroy();
        }
        ::WaitFor([this] { return !window; }, std::chrono::milliseconds(5000));
        StopSingleInstance();
        screens.reset();
        translations.reset();
        if (!leftInstall.Empty()) {
            leftInstall.RemoveTreeQuietly();
        }
    }

    UninstallWindow(const UninstallWindow&) = delete;
    UninstallWindow& operator=(const UninstallWindow&) = delete;

    /// Runs the task list once more, as a new start of the program on the same installation
    /// would (without its window, and without the delayed folder removal at its end). Whether
    /// that run ended uninstalled.
    bool Rerun() const {
        TestUninstaller again(product.ownPath);
        if (!again.Initialize(arguments, L"en", texts)) {
            return false;
        }
        again.GetProcess()(ProgressCallback());
        return again.GetContext()->IsUninstalled();
    }

    UninstallerManager& Manager() const { return static_cast<UninstallerManager&>(*screens); }
    bool Closed() const { return !window; }
    /// Whether screen is the one shown.
    bool Showing(const Screen* screen) const {
        return screens->GetCurrent() == screen && screen->IsShown();
    }

    Installation product;
    TestUninstaller client;
    /// The command line the window's client was initialised with.
    std::vector<std::wstring> arguments;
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
