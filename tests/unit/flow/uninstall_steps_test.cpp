#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "flow/context.h"
#include "flow/uninstall_steps.h"
#include "support/flow/installation.h"
#include "system/text.h"

namespace {

using namespace testing_support;

// A context for the configuration check only: nothing is removed.
std::shared_ptr<Context> ContextWith(const Installation& product, const std::wstring& key,
                                     const std::wstring& value) {
    auto options = std::make_shared<ConfigDictionary>(ConfigDictionary{
        {L"0", product.ownPath}, {L"SystemName", product.systemName}, {L"AppData", L"Olv"}});
    options->Set(key, value);
    return std::make_shared<Context>(
        std::make_shared<ConfigLibrary>(
            std::vector<std::shared_ptr<Config>>{options, builtInConfig}),
        product.displayName);
}

TEST(RemovalStep, RefusesValuesThatLeaveTheirBaseOrNameIt) {
    Sandbox outside;
    const std::wstring absolute = outside.Path(L"victim");
    const std::wstring hostile[] = {L"",
                                    L".",
                                    L"..",
                                    L"...",
                                    L" ",
                                    L". .",
                                    L"..\\x",
                                    L"a\\..\\..",
                                    L"a/../..",
                                    L"C:\\",
                                    L"\\\\server\\share",
                                    absolute,
                                    L"Pellamor\\",
                                    L"Pellamor/"};
    Installation product;
    for (const wchar_t* key : {L"SystemName", L"AppData", L"Registry"}) {
        for (const std::wstring& value : hostile) {
            const std::string row = ToUtf8(std::wstring(key) + L"=" + value);
            if (value.empty() && std::wstring(key) != L"SystemName") {
                EXPECT_NO_THROW(CheckRemovalTargets(*ContextWith(product, key, value))) << row;
                continue; // present but empty: allowed (drops that level)
            }
            try {
                CheckRemovalTargets(*ContextWith(product, key, value));
                ADD_FAILURE() << "accepted " << row;
            } catch (const RemovalRefused& refused) {
                const std::string message = refused.what();
                EXPECT_NE(message.find(ToUtf8(key)), std::string::npos) << message;
                EXPECT_EQ(message.find('\n'), std::string::npos) << message;
            }
        }
    }
    for (const wchar_t* key : {L"AppData", L"Registry"}) {
        EXPECT_NO_THROW(CheckRemovalTargets(*ContextWith(product, key, L"Olvaren\\Sub/Deep")))
            << "nested relative path for " << ToUtf8(key);
    }
    EXPECT_NO_THROW(CheckRemovalTargets(*ContextWith(product, L"SystemName", L"Pellamor.v2")));
}

TEST(RemovalStep, RefusesEveryKnownFolderAsItsOwnFolder) {
    struct Case {
        const char* name;
        SystemDirectory id;
    };
    const Case cases[] = {
        {"program files", SystemDirectory::ProgramFiles},
        {"per-user program files", SystemDirectory::UserProgramFiles},
        {"local application data", SystemDirectory::LocalAppData},
        {"roaming application data", SystemDirectory::RoamingAppData},
        {"machine-wide data", SystemDirectory::ProgramData},
        {"desktop", SystemDirectory::Desktop},
        {"start menu programs", SystemDirectory::Programs},
        {"start-up", SystemDirectory::Startup},
        {"temporary folder", SystemDirectory::Temp},
    };
    static_assert(std::size(cases) == static_cast<std::size_t>(SystemDirectory::Temp) + 1,
                  "one row per known folder");
    Installation product;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Directory folder = product.System(c.id);
        if (folder.Empty()) {
            // The stand-ins give every folder; a real system may lack one.
            EXPECT_FALSE(IsolatedFromSystem()) << "no folder";
            continue;
        }
        // An uninstaller copied straight into the known folder.
        const std::wstring own = folder.Join(L"PellamorUninstaller" + ProgramExtension()).Path();
        auto options = std::make_shared<ConfigDictionary>(
            ConfigDictionary{{L"0", own}, {L"SystemName", product.systemName}});
        const Context context(std::make_shared<ConfigLibrary>(
                                  std::vector<std::shared_ptr<Config>>{options, builtInConfig}),
                              product.displayName);
        try {
            CheckRemovalTargets(context);
            ADD_FAILURE() << "accepted " << ToUtf8(folder.Path());
        } catch (const RemovalRefused& refused) {
            EXPECT_NE(std::string(refused.what()).find("nothing was removed"), std::string::npos)
                << refused.what();
        }
    }
}

TEST(RemovalStep, RefusedRunRemovesNothing) {
    Installation product;
    product.Seed();
    // The registry value is checked too, although it names no folder.
    product.context->GetConfig()->Set(L"Registry", L"..");
    const std::string before = ChecksumListing(product.sandbox.Root());
    EXPECT_THROW(RemovalStep(product.context, {}), RemovalRefused);
    EXPECT_EQ(ChecksumListing(product.sandbox.Root()), before);
    EXPECT_TRUE(product.KeyExists(product.ProductSubkey()));
    EXPECT_FALSE(product.context->IsUninstalled());
}

TEST(RemovalStep, RemovesEveryTargetButTheRunningProgramThenMarks) {
    Installation product;
    product.Seed();
    RemovalStep(product.context, {});

    EXPECT_EQ(product.install.ListNames(),
              std::vector<std::wstring>{L"PellamorUninstaller" + ProgramExtension()});
    EXPECT_FALSE(Exists(product.context->GetLocalDataDirectory().Path()));
    EXPECT_FALSE(Exists(product.context->GetRoamingDataDirectory().Path()));
    EXPECT_FALSE(Exists(product.System(SystemDirectory::Temp).Join(product.systemName).Path()));
    for (const auto& base : {product.System(SystemDirectory::Desktop),
                             product.System(SystemDirectory::Startup), product.StartMenu()}) {
        EXPECT_FALSE(Exists(product.Shortcut(base).Path())) << ToUtf8(base.Path());
    }
    EXPECT_FALSE(Exists(product.StartMenu().Join(product.systemName).Path()));
    EXPECT_FALSE(product.KeyExists(product.ProductSubkey()));
    EXPECT_FALSE(product.KeyExists(product.UninstallSubkey()));
    EXPECT_TRUE(product.context->IsUninstalled());

    EXPECT_TRUE(Exists(product.sandbox.Path(L"programs/Other/keep.txt")));
    EXPECT_TRUE(Exists(
        product.context->GetLocalDataDirectory().RemoveFileName().Join(L"Other.dat").Path()));
    EXPECT_TRUE(product.AutostartValueExists()) << "the autostart value is the next step's";

    AutostartRemovalStep(product.context, {});
    EXPECT_FALSE(product.AutostartValueExists());
}

TEST(RemovalStep, FirstFailureStopsEverythingAfterIt) {
    Installation product;
    product.Seed();
    // A "shortcut" that exists and cannot be removed: a folder with content.
    const Directory desktopShortcut = product.Shortcut(product.System(SystemDirectory::Desktop));
    desktopShortcut.RemoveFile();
    WriteTextFile(desktopShortcut.Join(L"inside.txt").Path(), "x");

    try {
        RemovalStep(product.context, {});
        ADD_FAILURE() << "the step must fail";
    } catch (const FileError& error) {
        EXPECT_EQ(error.Path(), desktopShortcut.Path());
    }
    // Before the failure: done. After it: untouched.
    EXPECT_FALSE(Exists(product.install.Join(L"pellamor.exe").Path()));
    EXPECT_FALSE(Exists(product.context->GetLocalDataDirectory().Path()));
    EXPECT_TRUE(Exists(product.Shortcut(product.System(SystemDirectory::Startup)).Path()));
    EXPECT_TRUE(Exists(product.Shortcut(product.StartMenu()).Path()));
    EXPECT_TRUE(Exists(product.StartMenu().Join(product.systemName).Path()));
    EXPECT_TRUE(product.KeyExists(product.ProductSubkey()));
    EXPECT_TRUE(product.KeyExists(product.UninstallSubkey()));
    EXPECT_FALSE(product.context->IsUninstalled());

    AutostartRemovalStep(product.context, {});
    EXPECT_TRUE(product.AutostartValueExists()) << "not marked: the value stays";
}

TEST(RemovalStep, SubfolderThatCannotBeRemovedStopsTheStep) {
    Installation product;
    product.Seed();
    const Directory subfolder = product.install.Join(L"drivers");
    LockedFile locked(subfolder.Join(L"db.bin").Path());
    if (!locked.Ready()) {
        GTEST_SKIP() << "no way to keep a file from being removed here";
    }
    try {
        RemovalStep(product.context, {});
        ADD_FAILURE() << "the step must fail";
    } catch (const FileError& error) {
        EXPECT_EQ(error.Path().rfind(subfolder.Path(), 0), 0u) << ToUtf8(error.Path());
    }
    // Nothing after the installation folder was touched.
    EXPECT_TRUE(product.AllTargetsLeft());
    EXPECT_TRUE(Exists(product.Shortcut(product.System(SystemDirectory::Desktop)).Path()));
    EXPECT_TRUE(product.AllKeysLeft());
    EXPECT_FALSE(product.context->IsUninstalled());
}

TEST(RemovalStep, StopAtAnyCheckpointLeavesWhatTheNextRunNeeds) {
    // Every checkpoint in turn, until one past the last: that run is not stopped.
    int stops = 0;
    for (int stopAt = 1;; ++stopAt) {
        SCOPED_TRACE("stop at checkpoint " + std::to_string(stopAt));
        Installation product;
        product.Seed();
        const auto context = product.context;
        // The context keeps the hook: a raw pointer, not a second owner (no cycle).
        context->SetCheckpointHook([raw = context.get(), stopAt, passed = 0]() mutable {
            if (++passed == stopAt) {
                raw->RequestStop();
            }
        });
        try {
            RemovalStep(context, {});
        } catch (const RunStopped&) {
            ++stops;
            EXPECT_FALSE(context->IsUninstalled());
            EXPECT_TRUE(Exists(product.ownPath));
            EXPECT_TRUE(product.KeyExists(product.ProductSubkey()));
            EXPECT_TRUE(product.KeyExists(product.UninstallSubkey()));
            // The next start of the program: a new run on the same installation.
            const auto next = std::make_shared<Context>(context->GetConfig(), product.displayName);
            RemovalStep(next, {});
            EXPECT_TRUE(next->IsUninstalled());
            EXPECT_EQ(product.install.ListNames(),
                      std::vector<std::wstring>{L"PellamorUninstaller" + ProgramExtension()});
            EXPECT_FALSE(product.KeyExists(product.ProductSubkey()));
            continue;
        }
        EXPECT_TRUE(context->IsUninstalled());
        break;
    }
    // The start, each entry of the installation folder, the data and temporary folders, the
    // shortcuts, the start-menu folder and the registry.
    EXPECT_GE(stops, 10);
}

} // namespace
