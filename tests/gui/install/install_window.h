#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/weakref.h>

#include "config/config.h"
#include "config/languages.h"
#include "flow/client.h"
#include "flow/process_exception.h"
#include "i18n/translate_manager.h"
#include "support/gui/gui_test.h"
#include "support/gui/test_platform.h"
#include "support/gui/user_actions.h"
#include "support/system/sandbox.h"
#include "system/process.h"
#include "ui/main_window.h"
#include "ui/screen.h"
#include "ui/theme.h"
#include "wizard/installer_manager.h"

namespace install_test {

/// Settings that remember what the screens stored. A chosen folder comes back with a
/// subfolder, so that the field shows GetFolder's answer rather than the dialog's.
class RecordingSettings : public InstallSettings {
public:
    std::wstring folder = SampleInstallFolder();
    std::vector<InstallOption> options = {{L"desktop", L"Add shortcut to desktop", true}};
    std::vector<InstallOption> required = {
        {L"firewall", L"Add software to Windows Firewall white list", true}};
    InstallOption front = {L"autostart", L"Add Program to System Startup in Windows", false};
    std::wstring license = L"https://www.olvaren.example/terms.html";
    std::wstring privacy = L"https://www.olvaren.example/privacy_policies.html";
    bool free = true;
    // One entry for each SetOption call, in call order and with repeated keys kept. The options
    // list itself is not changed, so GetOptions goes on giving the checked states it started with.
    std::vector<std::pair<std::wstring, bool>> stored;

    std::wstring GetFolder() override { return folder; }
    // Builds on the chosen folder, not on the former one: choosing /a and then /b leaves
    // /b/Olvaren & Co.
    void SetFolder(const std::wstring& chosen) override { folder = chosen + L"/Olvaren & Co"; }
    std::vector<InstallOption> GetOptions() override { return options; }
    std::vector<InstallOption> GetRequiredOptions() override { return required; }
    void SetOption(const std::wstring& key, bool checked) override {
        stored.emplace_back(key, checked);
    }
    InstallOption GetFrontOption() override { return front; }
    std::wstring GetLicenseUrl() override { return license; }
    std::wstring GetPrivacyUrl() override { return privacy; }
    bool IsFree() override { return free; }
};

/// Offers that serve a list of addresses and remember the answers.
class RecordingOffers : public OfferList {
public:
    std::vector<std::wstring> pages;
    std::vector<OfferAnswer> answers;
    std::size_t next = 0;

    // Notes the answer first, so that the call that ends the list is recorded too. With two pages,
    // the answers First, Decline and Accept return the first page, the second page and an empty
    // string. SkipAll returns the empty string at once and leaves next where it was.
    std::wstring NextOffer(OfferAnswer answer) override {
        answers.push_back(answer);
        if (answer == OfferAnswer::SkipAll || next >= pages.size()) {
            return {};
        }
        return pages[next++];
    }
};

/// The client's launch control, counting the product starts it passes on.
class CountingLaunchControl : public ILaunchControl {
public:
    explicit CountingLaunchControl(std::shared_ptr<ILaunchControl> wrapped)
        : real(std::move(wrapped)) {}

    bool SaveRelaunchState(const std::wstring& screenName, std::int32_t x,
                           std::int32_t y) override {
        return real->SaveRelaunchState(screenName, x, y);
    }
    std::wstring GetRelaunchScreen() override { return real->GetRelaunchScreen(); }
    RequestedPosition GetRelaunchPosition() override { return real->GetRelaunchPosition(); }
    bool IsProductRunning() override { return real->IsProductRunning(); }
    bool StopProduct() override { return real->StopProduct(); }
    void LaunchProduct() override {
        ++launches;
        real->LaunchProduct();
    }
    bool ShouldLaunchProduct() override { return real->ShouldLaunchProduct(); }

    int launches = 0;

private:
    std::shared_ptr<ILaunchControl> real;
};

/// An install client whose one task notes that it ran (or fails when asked to).
class TestClient : public Client {
public:
    TestClient() : Client(ClientKind::Install, L"Installer") {}

    bool Prepare() override {
        launchControl->SetProduct(L"pellamor.exe",
                                  context->GetFileSystem()->GetInstallDirectory().Path());
        settings = testSettings;
        if (withOffers) {
            offers = testOffers;
        }
        // A set failure is thrown before any progress is reported, so ran stays false. Otherwise
        // the task reports 0.5, holds there if gated, and sets ran last. A held run that is asked
        // to stop only leaves the loop, so ran becomes true in that case as well.
        tasks.Add(
            ProgressStep([this](const std::shared_ptr<Context>&, const ProgressCallback& progress) {
                if (failure) {
                    throw ProcessException(*failure);
                }
                progress(0.5f);
                if (gated) {
                    holding = true;
                    // Checks every 10 ms. The stop request ends the wait too, so a cancelled run
                    // does not hang when nobody sets released.
                    while (!released && !context->StopRequested()) {
                        wxMilliSleep(10);
                    }
                    holding = false;
                }
                ran = true;
            }));
        return true;
    }
    void Complete() override { completed = true; }
    std::shared_ptr<ILaunchControl> GetLaunchControl() override {
        // Made once and kept, so that all callers share one count. The base class's method is
        // named in full because a plain call would come back to this override without end.
        if (!countingLaunch) {
            countingLaunch = std::make_shared<CountingLaunchControl>(Client::GetLaunchControl());
        }
        return countingLaunch;
    }
    /// How often the flow started the product.
    int Launches() const { return countingLaunch ? countingLaunch->launches : 0; }

    std::shared_ptr<RecordingSettings> testSettings = std::make_shared<RecordingSettings>();
    std::shared_ptr<RecordingOffers> testOffers = std::make_shared<RecordingOffers>();
    bool withOffers = true;
    // The message of the exception the task throws. Only the presence of a value counts, so an
    // empty message fails the task as well.
    std::optional<std::wstring> failure;
    std::atomic<bool> ran{false};
    /// With gated, the task waits half way until released (or the run is asked to stop).
    bool gated = false;
    std::atomic<bool> holding{false};
    std::atomic<bool> released{false};
    bool completed = false;

private:
    std::shared_ptr<CountingLaunchControl> countingLaunch;
};

/// The install flow's window on a sandbox: the client, the translations, the manager and the
/// main window, built as start-up builds them.
class InstallWindow : public testing::Test {
protected:
    void TearDown() override {
        // A task still held by gated would otherwise go on polling while the window is taken down.
        client.released = true;
        // Null when the test has already closed the window, since the weak reference clears
        // itself.
        if (window) {
            window->SetCloseMode(CloseMode::CloseAtOnce);
            window->Destroy();
        }
        // Destroy only queues a top-level window for deletion; handling events here carries it
        // out.
        Pump();
        OverrideUserAdmin(std::nullopt);
    }

    /// Starts the client with options (after the program path) and opens the window.
    void Open(std::vector<std::wstring> options = {L"/noadmin=1"}) {
        client.SetOwnPathSource([this] { return ownPath; });
        std::vector<std::wstring> arguments = {ownPath};
        arguments.insert(arguments.end(), options.begin(), options.end());
        const ProductTexts texts = BuildProductTexts(BrandingDictionary, 0);
        ASSERT_TRUE(client.Initialize(arguments, L"en", texts));
        translations = std::make_shared<TranslateManager>(L"Pellamor", client.GetLanguage());
        translations->SetLanguageCodeListener(
            [this](const std::wstring& code) { client.SetLanguage(code); });
        ApplyBrandingColours(BrandingDictionary);
        manager = std::make_shared<InstallerManager>(texts, client);
        // Set only once manager exists, because the listener uses it without a check.
        translations->SetLanguageChangedListener([this] { manager->RefreshTexts(); });
        window = new MainWindow("Olvaren Pellamor Install", *manager, translations);
        ShowAndWait(window);
    }

    Screen* Current() const { return manager->GetCurrent(); }
    bool WindowGone() {
        return WaitFor([this] { return !window; }, std::chrono::milliseconds(5000));
    }
    /// Waits until the flow has shown screen.
    bool Shows(Screen* screen) {
        return WaitFor([this, screen] { return Current() == screen && screen->IsShown(); });
    }

    // Declared before ownPath, whose initial value is a path inside it.
    testing_support::Sandbox sandbox;
    std::wstring ownPath = sandbox.Path(L"installer" + testing_support::ProgramExtension());
    TestClient client;
    std::shared_ptr<TranslateManager> translations;
    std::shared_ptr<InstallerManager> manager;
    wxWeakRef<MainWindow> window;
};

} // namespace install_test
