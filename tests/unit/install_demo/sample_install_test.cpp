/*
 * Takes the sample installer and the uninstaller's steps through a full round inside a sandbox,
 * and checks the files, shortcuts and registry keys they leave. Machine prepares the home folders
 * and the payload, starts the client, runs the removal steps and lists what is in the sandbox. The
 * install tests either let a silent start install at once or start the client normally and call
 * InstallSampleProduct with their own settings. The last test needs no sandbox and walks through
 * the pages of SampleOffers.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "demo/install/sample_client.h"
#include "flow/context.h"
#include "flow/process_exception.h"
#include "flow/uninstall_steps.h"
#include "support/system/sandbox.h"
#include "system/registry.h"

using namespace testing_support;

namespace {

// A home with the usual folders, an uninstaller to carry along, and the sample installer's
// configuration pointing at both.
struct Machine {
    // Must stay above payload, whose initial value asks the sandbox for a path; members are
    // initialised in the order they are declared.
    Sandbox sandbox;
    std::wstring payload = sandbox.Path(L"payload");

    Machine() {
        for (const wchar_t* folder :
             {L"home/Desktop", L"home/.config/autostart", L"home/.local/share/applications",
              L"home/.local/opt", L"home/.local/share/Temp"}) {
            std::filesystem::create_directories(ToFsPath(sandbox.Path(folder)));
        }
        // Only a small text file, which is enough because it is copied and removed but never run.
        WriteTextFile(Directory(payload).Join(L"PellamorUninstaller").Path(), "uninstaller");
    }

    // Starts the sample installer (silent: it installs at once); returns its client.
    std::unique_ptr<SampleInstaller> Start(bool silent) {
        auto client = std::make_unique<SampleInstaller>();
        // The installer seems to run from the payload folder, next to the uninstaller it has to
        // carry along. The lambda keeps a pointer to this Machine, so the Machine must outlive the
        // client.
        client->SetOwnPathSource([this] { return sandbox.Path(L"payload/installer"); });
        std::vector<std::wstring> arguments = {L"installer", L"/noadmin=1"};
        if (silent) {
            arguments.push_back(L"/silent");
        }
        client->Initialize(arguments, L"en", BuildProductTexts(BrandingDictionary, 0));
        return client;
    }

    // The uninstaller's steps as the installed copy runs them.
    void Uninstall(const std::wstring& installFolder) {
        // The copy inside the install folder, not the one in the payload, is passed on as the
        // program's own path under the key "0".
        const std::wstring own = Directory(installFolder).Join(L"PellamorUninstaller").Path();
        auto options = std::make_shared<ConfigDictionary>(ConfigDictionary{{L"0", own}});
        auto config = std::make_shared<ConfigLibrary>(
            std::vector<std::shared_ptr<Config>>{options, builtInConfig});
        auto context = std::make_shared<Context>(config, L"Olvaren Pellamor");
        // The steps are called directly in the test process, on a context built from these options
        // and the built-in configuration.
        RemovalStep(context, {});
        AutostartRemovalStep(context, {});
    }

    // The sandbox's entries, without the vendor-level folders and the registry store, which
    // the uninstaller keeps by design.
    std::string Listing() const {
        std::istringstream all(ChecksumListing(sandbox.Root()));
        std::string kept;
        for (std::string line; std::getline(all, line);) {
            // The text is searched for anywhere in the line, so entries below a vendor folder are
            // left out together with the folder.
            if (line.find("Olvaren") == std::string::npos &&
                line.find("pellamor-registry") == std::string::npos) {
                kept += line + "\n";
            }
        }
        return kept;
    }
};

bool KeyExists(const std::wstring& subkey) {
    return RegistryKey({subkey}, RegistryRoot::CurrentUser, false).Open(false);
}

const std::wstring productKey = L"SOFTWARE\\Olvaren\\Pellamor";
const std::wstring entryKey = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Pellamor";

} // namespace

TEST(SampleInstall, InstallThenUninstallLeavesOnlyTheVendorLevel) {
    Machine machine;
    // Taken before Start, because a silent start has already installed everything when it returns.
    const std::string before = machine.Listing();
    auto client = machine.Start(true);
    const std::wstring folder = client->GetSampleSettings()->GetFolder();
    EXPECT_EQ(folder, machine.sandbox.Path(L"home/.local/opt/Pellamor"));

    for (const wchar_t* file :
         {L"home/.local/opt/Pellamor/pellamor.exe", L"home/.local/opt/Pellamor/PellamorUninstaller",
          L"home/.local/opt/Pellamor/drivers/catalog.db",
          L"home/.local/share/Olvaren/Pellamor/state.dat",
          L"home/.config/Olvaren/Pellamor/state.dat", L"home/Desktop/Olvaren Pellamor.lnk",
          L"home/.config/autostart/Olvaren Pellamor.lnk",
          L"home/.local/share/applications/Olvaren Pellamor.lnk",
          L"home/.local/share/applications/Pellamor/Uninstall Pellamor.lnk"}) {
        EXPECT_TRUE(Exists(machine.sandbox.Path(file))) << ToFsPath(file);
    }
    EXPECT_TRUE(KeyExists(productKey));
    EXPECT_TRUE(KeyExists(entryKey));
    EXPECT_EQ(AutostartKey().ReadString(L"Pellamor").empty(), false);

    machine.Uninstall(folder);
    // The delayed removal takes the folder with the uninstaller in it.
    EXPECT_EQ(Directory(folder).ListNames(), std::vector<std::wstring>{L"PellamorUninstaller"});
    // Done by the test in place of the delayed removal; with the folder still there, the listing
    // could not match the one from before.
    Directory(folder).RemoveTreeStrictly();

    EXPECT_EQ(machine.Listing(), before);
    EXPECT_FALSE(KeyExists(productKey));
    EXPECT_FALSE(KeyExists(entryKey));
    EXPECT_TRUE(AutostartKey().ReadString(L"Pellamor").empty());
    // Only the product's key below it is gone; the vendor's own key stays.
    EXPECT_TRUE(KeyExists(L"SOFTWARE\\Olvaren"));
}

TEST(SampleInstall, UncheckedOptionsAndAChosenFolderAreHonoured) {
    Machine machine;
    SampleSettings settings(L"");
    // Lies outside the prepared home folders and does not exist yet, so the installation has to
    // create it. The space and the ampersand must survive in the path.
    settings.SetFolder(machine.sandbox.Path(L"elsewhere/Pellamor & Co"));
    settings.SetOption(SampleSettings::desktopKey, false);
    settings.SetOption(SampleSettings::autostartKey, false);
    // Not silent, since that would install with the default options first and create the desktop
    // shortcut that must be missing below.
    auto client = machine.Start(false);
    InstallSampleProduct(client->GetContext(), settings, {});

    EXPECT_TRUE(Exists(machine.sandbox.Path(L"elsewhere/Pellamor & Co/pellamor.exe")));
    EXPECT_FALSE(Exists(machine.sandbox.Path(L"home/Desktop/Olvaren Pellamor.lnk")));
    // Belongs to neither of the options switched off, so it must still be created.
    EXPECT_TRUE(
        Exists(machine.sandbox.Path(L"home/.local/share/applications/Olvaren Pellamor.lnk")));
}

TEST(SampleInstall, FailuresReachTheUserAsProcessException) {
    Machine machine;
    auto client = machine.Start(false);
    struct Case {
        const char* name;
        std::wstring folder;
        bool removePayload;
    };
    // The cases share one machine and the payload is not put back, so the case that removes it has
    // to be last. Its folder is a valid full path, which leaves the missing uninstaller as the
    // reason for the exception.
    const Case cases[] = {
        {"relative folder", L"relative/Pellamor", false},
        {"empty folder", L"", false},
        {"uninstaller missing", machine.sandbox.Path(L"other"), true},
    };
    for (const Case& c : cases) {
        SampleSettings settings(c.folder);
        if (c.removePayload) {
            Directory(machine.payload).RemoveTreeStrictly();
        }
        EXPECT_THROW(InstallSampleProduct(client->GetContext(), settings, {}), ProcessException)
            << c.name;
    }
}

TEST(SampleOffers, ServesThePagesInOrderUntilSkipped) {
    SampleOffers offers({L"memory:a.html", L"memory:b.html"});
    EXPECT_EQ(offers.NextOffer(OfferAnswer::First), L"memory:a.html");
    EXPECT_EQ(offers.NextOffer(OfferAnswer::Accept), L"memory:b.html");
    // Both pages have been served, so this and the next call give an empty address, whatever the
    // answer is.
    EXPECT_EQ(offers.NextOffer(OfferAnswer::Decline), L"");
    EXPECT_EQ(offers.NextOffer(OfferAnswer::Accept), L"");

    SampleOffers skipped({L"memory:a.html", L"memory:b.html"});
    skipped.NextOffer(OfferAnswer::First);
    // The second page has not been served yet, but skipping drops it, and asking with First
    // afterwards does not start over at a.html.
    EXPECT_EQ(skipped.NextOffer(OfferAnswer::SkipAll), L"");
    EXPECT_EQ(skipped.NextOffer(OfferAnswer::First), L"");
}
