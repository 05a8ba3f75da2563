/*
 * Runs the uninstall steps on a seeded installation and checks what is refused, what is removed,
 * and what is left after a failure or a stop. RemovalStep checks its targets, empties the
 * installation folder, then takes the data and temporary folders, the shortcuts, the start-menu
 * folder and finally the registry keys. Only a run that gets through marks the context as
 * uninstalled, and AutostartRemovalStep acts on that mark. Files held open are left to the next
 * restart, unless the product is running or the registration fails; then the step ends with an
 * error. With the keys going last, an interrupted run can be repeated.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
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
    // Set after the valid values, so one of them is replaced, or Registry added, and a refusal can
    // be traced to this value alone.
    options->Set(key, value);
    return std::make_shared<Context>(
        std::make_shared<ConfigLibrary>(
            std::vector<std::shared_ptr<Config>>{options, builtInConfig}),
        product.displayName);
}

TEST(RemovalStep, RefusesValuesThatLeaveTheirBaseOrNameIt) {
    Sandbox outside;
    const std::wstring absolute = outside.Path(L"victim");
    // Blank and dot-only names, climbing paths, rooted paths and trailing separators. As an
    // example, a/../.. goes down one level and up two, ending one above its base. Names such as
    // "..." and ". ." are included because Windows drops trailing dots and blanks, which can leave
    // the base folder itself. Both kinds of separator are tried on each platform.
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
            // An empty SystemName stays refused because it is joined directly to shared folders:
            // the temporary folder plus an empty name would be the temporary folder itself.
            if (value.empty() && std::wstring(key) != L"SystemName") {
                EXPECT_NO_THROW(CheckRemovalTargets(*ContextWith(product, key, value))) << row;
                continue; // present but empty: allowed (drops that level)
            }
            try {
                CheckRemovalTargets(*ContextWith(product, key, value));
                ADD_FAILURE() << "accepted " << row;
            } catch (const RemovalRefused& refused) {
                const std::string message = refused.what();
                // The message has to name the offending key and stay on one line.
                EXPECT_NE(message.find(ToUtf8(key)), std::string::npos) << message;
                EXPECT_EQ(message.find('\n'), std::string::npos) << message;
            }
        }
    }
    // These two may span several levels, with either separator, as long as they stay below their
    // base.
    for (const wchar_t* key : {L"AppData", L"Registry"}) {
        EXPECT_NO_THROW(CheckRemovalTargets(*ContextWith(product, key, L"Olvaren\\Sub/Deep")))
            << "nested relative path for " << ToUtf8(key);
    }
    // A dot inside a name is no reason to refuse it.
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
    // Ties the table to the enumeration: Temp has the value 8, so nine rows are needed. A folder
    // inserted before it without a row here stops the build.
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
        // The folder to be emptied follows from the program's own path under the key 0, so this
        // value makes the known folder itself the target.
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

TEST(RemovalStep, RefusesALogFileThatTheRunWouldRemove) {
    Installation product;
    product.Seed();
    const Directory temp = product.System(SystemDirectory::Temp);
    const Directory desktop = product.System(SystemDirectory::Desktop);
    // One level up, with the platform's separator, for the rows that leave a folder and come back.
    const std::wstring up = std::wstring(L"..") + Directory::Separator();
    struct Case {
        const char* name;
        std::wstring path;
        bool refused;
    };
    // Paths have to be resolved before they are compared. The one through drivers and back up ends
    // at run.log in the installation folder and is refused, while one level up from the
    // installation folder ends beside it and is accepted. On the desktop only the shortcut's own
    // path is refused, not its neighbours.
    const Case cases[] = {
        {"in the folder being emptied", product.install.Join(L"run.log").Path(), true},
        {"in a subfolder of it", product.install.Join(L"drivers").Join(L"run.log").Path(), true},
        {"the folder itself", product.install.Path(), true},
        {"back in through ..", product.install.Join(L"drivers").Join(up + L"run.log").Path(), true},
        {"in the local data folder", product.context->GetLocalDataDirectory().Join(L"a.log").Path(),
         true},
        {"in the roaming data folder",
         product.context->GetRoamingDataDirectory().Join(L"a.log").Path(), true},
        {"in the product's temporary folder", temp.Join(product.systemName).Join(L"a.log").Path(),
         true},
        {"in the start-menu folder",
         product.StartMenu().Join(product.systemName).Join(L"a.log").Path(), true},
        {"the desktop shortcut", product.Shortcut(desktop).Path(), true},
        {"the user's temporary folder", temp.Join(L"Pellamor-uninstall.log").Path(), false},
        {"beside the installation folder",
         product.install.RemoveFileName().Join(L"Other").Join(L"run.log").Path(), false},
        {"out through ..", product.install.Join(up + L"run.log").Path(), false},
        {"on the desktop", desktop.Join(L"uninstall.log").Path(), false},
    };
    for (const Case& c : cases) {
        try {
            CheckLogLocation(*product.context, c.path);
            // Reached only when the check accepted the path; a refusal jumps to the handler, so
            // each row is judged in exactly one of the two places.
            EXPECT_FALSE(c.refused) << c.name << ": accepted " << ToUtf8(c.path);
        } catch (const RemovalRefused& refused) {
            EXPECT_TRUE(c.refused) << c.name << ": " << refused.what();
            const std::string message = refused.what();
            EXPECT_NE(message.find("nothing was removed"), std::string::npos) << message;
            EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        }
    }
}

TEST(RemovalStep, RefusedRunRemovesNothing) {
    Installation product;
    product.Seed();
    // The registry value is checked too, although it names no folder.
    product.context->GetConfig()->Set(L"Registry", L"..");
    // Taken over the whole sandbox, so a change outside the product's folders would show as well.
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

    // The running uninstaller is the one entry the step leaves in its folder.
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

    // Neighbours of removed folders: they show that the shared parents and their other contents
    // are kept.
    EXPECT_TRUE(Exists(product.sandbox.Path(L"programs/Other/keep.txt")));
    EXPECT_TRUE(Exists(
        product.context->GetLocalDataDirectory().RemoveFileName().Join(L"Other.dat").Path()));
    EXPECT_TRUE(product.AutostartValueExists()) << "the autostart value is the next step's";

    // Has to come after RemovalStep, whose mark it needs before it removes the value.
    AutostartRemovalStep(product.context, {});
    EXPECT_FALSE(product.AutostartValueExists());
}

TEST(RemovalStep, FirstFailureStopsEverythingAfterIt) {
    Installation product;
    product.Seed();
    // A "shortcut" that exists and cannot be removed: a folder with content.
    const Directory desktopShortcut = product.Shortcut(product.System(SystemDirectory::Desktop));
    // The seeded shortcut goes first, because the next write needs a folder at the same path.
    desktopShortcut.RemoveFile();
    WriteTextFile(desktopShortcut.Join(L"inside.txt").Path(), "x");

    try {
        RemovalStep(product.context, {});
        ADD_FAILURE() << "the step must fail";
    } catch (const FileError& error) {
        // The error names the target that failed, which also shows that no earlier one did.
        EXPECT_EQ(error.Path(), desktopShortcut.Path());
    }
    // Before the failure: done. After it: untouched.
    EXPECT_FALSE(Exists(product.install.Join(L"pellamor.exe").Path()));
    // The data folder comes before the desktop shortcut in the removal order, and the start-up
    // shortcut directly after it.
    EXPECT_FALSE(Exists(product.context->GetLocalDataDirectory().Path()));
    EXPECT_TRUE(Exists(product.Shortcut(product.System(SystemDirectory::Startup)).Path()));
    EXPECT_TRUE(Exists(product.Shortcut(product.StartMenu()).Path()));
    EXPECT_TRUE(Exists(product.StartMenu().Join(product.systemName).Path()));
    // The registry is the last target, so both keys outlive a failure at any earlier one.
    EXPECT_TRUE(product.KeyExists(product.ProductSubkey()));
    EXPECT_TRUE(product.KeyExists(product.UninstallSubkey()));
    EXPECT_FALSE(product.context->IsUninstalled());

    // On an unmarked context this step returns without an error and changes nothing.
    AutostartRemovalStep(product.context, {});
    EXPECT_TRUE(product.AutostartValueExists()) << "not marked: the value stays";
}

TEST(RemovalStep, SubfolderThatCannotBeRemovedStopsTheStep) {
    if (!IsolatedFromSystem()) {
        GTEST_SKIP() << "Windows' lock is a file held open, which goes at the next restart";
    }
    Installation product;
    product.Seed();
    const Directory subfolder = product.install.Join(L"drivers");
    // Declared after product and so destroyed before it: the lock is given up while the
    // installation still exists.
    LockedFile locked(subfolder.Join(L"db.bin").Path());
    if (!locked.Ready()) {
        GTEST_SKIP() << "no way to keep a file from being removed here";
    }
    try {
        RemovalStep(product.context, {});
        ADD_FAILURE() << "the step must fail";
    } catch (const FileError& error) {
        // Only the start of the path is compared, so the error may name the subfolder or something
        // in it.
        EXPECT_EQ(error.Path().rfind(subfolder.Path(), 0), 0u) << ToUtf8(error.Path());
    }
    // Nothing after the installation folder was touched.
    EXPECT_TRUE(product.AllTargetsLeft());
    EXPECT_TRUE(Exists(product.Shortcut(product.System(SystemDirectory::Desktop)).Path()));
    EXPECT_TRUE(product.AllKeysLeft());
    EXPECT_FALSE(product.context->IsUninstalled());
}

TEST(RemovalStep, HeldFilesAreLeftToTheRestartAndEverythingElseGoes) {
    if (!IsolatedFromSystem()) {
        GTEST_SKIP() << "a restart acts on the whole machine: Windows has a test in a Wine "
                        "prefix of its own";
    }
    Installation product;
    product.Seed();
    const Directory drivers = product.install.Join(L"drivers");
    const Directory nested = drivers.Join(L"x64");
    // Held files lie at three depths, with a free one beside db.bin. That shows that a folder is
    // still cleared of what can go when it has to stay itself.
    WriteTextFile(nested.Join(L"driver.sys").Path(), "held too");
    WriteTextFile(drivers.Join(L"free.bin").Path(), "free");
    WriteTextFile(product.install.Join(L"shell.dll").Path(), "held at the top");
    const std::wstring neighbour = product.sandbox.Path(L"programs/Other/keep.txt");
    std::vector<std::wstring> expected;
    {
        const HeldOpen top(product.install.Join(L"shell.dll").Path());
        const HeldOpen deep(nested.Join(L"driver.sys").Path());
        const HeldOpen database(drivers.Join(L"db.bin").Path());
        // Held as well, but outside the product: being held must not be enough to get a file
        // registered.
        const HeldOpen other(neighbour);
        ASSERT_TRUE(top.Ready() && deep.Ready() && database.Ready() && other.Ready());
        RemovalStep(product.context, {});

        // Each held file, then the folders that keep it, the installation folder last.
        const std::vector<std::wstring> left = product.context->GetRestartRemovals();
        // Three held files and the three folders that contain them: x64, drivers and the
        // installation folder.
        ASSERT_EQ(left.size(), 6u) << ToUtf8(left.empty() ? L"" : left[0]);
        EXPECT_EQ(left.back(), product.install.Path());
        // Gives the index in the list, or 6 for an entry that is not there. The comparisons with 5
        // therefore demand both that the entry is present and that it comes before the
        // installation folder.
        const auto position = [&](const Directory& entry) {
            return std::find(left.begin(), left.end(), entry.Path()) - left.begin();
        };
        // A folder can be deleted only once it is empty, and the restart works through the list in
        // order, so contents must come before their folder.
        EXPECT_LT(position(nested.Join(L"driver.sys")), position(nested));
        EXPECT_LT(position(nested), position(drivers));
        EXPECT_LT(position(drivers.Join(L"db.bin")), position(drivers));
        EXPECT_LT(position(product.install.Join(L"shell.dll")), 5);
        EXPECT_LT(position(drivers), 5);
        // Kept for the comparison below, because the restart has to wait until the held files are
        // closed at the end of this block.
        expected = left;
    }
    // The run went on: it counts as an uninstall.
    EXPECT_TRUE(product.context->IsUninstalled());
    EXPECT_FALSE(product.AnyTargetLeft());
    EXPECT_FALSE(product.KeyExists(product.ProductSubkey()));
    EXPECT_FALSE(product.KeyExists(product.UninstallSubkey()));
    EXPECT_FALSE(Exists(drivers.Join(L"free.bin").Path()));
    EXPECT_FALSE(Exists(product.install.Join(L"pellamor.exe").Path()));
    EXPECT_TRUE(Exists(drivers.Join(L"db.bin").Path())) << "until the restart";

    // The restart handles exactly what the context had reported, in the same order.
    EXPECT_EQ(RestartMachine(), expected);
    EXPECT_FALSE(Exists(drivers.Path()));
    EXPECT_FALSE(Exists(product.install.Join(L"shell.dll").Path()));
    // The uninstaller's own folder removal takes the rest.
    EXPECT_EQ(product.install.ListNames(),
              std::vector<std::wstring>{L"PellamorUninstaller" + ProgramExtension()});
    EXPECT_TRUE(Exists(neighbour)) << "another product's held file is never touched";
    EXPECT_EQ(RestartMachine(), std::vector<std::wstring>{}) << "carried out once";
}

TEST(RemovalStep, HeldFileStopsTheStepWhenTheRestartCannotTakeIt) {
    if (!IsolatedFromSystem()) {
        GTEST_SKIP() << "the stand-in's list is what refuses here";
    }
    Installation product;
    product.Seed();
    // Registering fails: the list's place is taken by a folder (Windows: no administrator).
    std::filesystem::create_directories(
        product.sandbox.Path(L"machine/var/lib/pellamor-pending-removals/x"));
    const Directory held = product.install.Join(L"drivers").Join(L"db.bin");
    const HeldOpen hold(held.Path());
    ASSERT_TRUE(hold.Ready());
    try {
        RemovalStep(product.context, {});
        ADD_FAILURE() << "the step must fail";
    } catch (const FileError& error) {
        // The failed registration is reported for the held file, not for the place where the list
        // is kept.
        EXPECT_EQ(error.Path(), held.Path());
    }
    // A file whose registration failed must not be reported as one that the restart will remove.
    EXPECT_EQ(product.context->GetRestartRemovals(), std::vector<std::wstring>{});
    // The held file lies in the installation folder, which is handled first, so the later targets
    // have not been reached.
    EXPECT_TRUE(product.AllTargetsLeft());
    EXPECT_TRUE(product.AllKeysLeft());
    EXPECT_FALSE(product.context->IsUninstalled());
}

TEST(RemovalStep, HeldFileStopsTheStepWhileTheProductRuns) {
    Installation product;
    product.Seed();
    // The product's program runs from the installation folder: what is held is its own.
    const std::wstring name = UniqueName(L"product") + ProgramExtension();
    // This setting makes the running copy the product. Without it the copy would be just another
    // program of the folder, and the held file would be left to the restart.
    product.context->GetConfig()->Set(L"MainExe", name);
    {
        const RunningCopy running(product.install.Path(), name);
        ASSERT_TRUE(running.Started());
        const HeldOpen hold(product.install.Join(L"drivers").Join(L"db.bin").Path());
        ASSERT_TRUE(hold.Ready());
        // While the product runs, a held file is an error and not a case for the restart.
        EXPECT_THROW(RemovalStep(product.context, {}), FileError);
    }
    EXPECT_EQ(product.context->GetRestartRemovals(), std::vector<std::wstring>{});
    EXPECT_EQ(RestartMachine(), std::vector<std::wstring>{}) << "nothing registered";
    EXPECT_TRUE(product.AllTargetsLeft());
    EXPECT_TRUE(product.AllKeysLeft());
    EXPECT_FALSE(product.context->IsUninstalled());
}

TEST(RemovalStep, RunningProgramOfTheFolderOtherThanTheProductGoesAtTheRestart) {
    if (!IsolatedFromSystem()) {
        GTEST_SKIP() << "a restart acts on the whole machine: Windows has a test in a Wine "
                        "prefix of its own";
    }
    Installation product;
    product.Seed();
    const Directory tools = product.install.Join(L"tools");
    std::vector<std::wstring> left;
    {
        // The system refuses to delete a running program's image (access denied).
        const RunningCopy helper(tools.Path(), UniqueName(L"helper") + ProgramExtension());
        ASSERT_TRUE(helper.Started());
        RemovalStep(product.context, {});
        // Read while the helper still runs; the list is needed again after the block for the
        // restart.
        left = product.context->GetRestartRemovals();
        // Again contents before folder: the helper's image, the tools folder that keeps it, then
        // the installation folder. MainExe does not name the helper, so its running does not stop
        // the step.
        EXPECT_EQ(left,
                  (std::vector<std::wstring>{helper.Path(), tools.Path(), product.install.Path()}));
    }
    EXPECT_TRUE(product.context->IsUninstalled());
    EXPECT_FALSE(product.AnyTargetLeft());
    EXPECT_FALSE(product.KeyExists(product.ProductSubkey()));
    // Carried out after the helper object is gone, when its image is no longer kept in use by it.
    EXPECT_EQ(RestartMachine(), left);
    EXPECT_FALSE(Exists(tools.Path()));
}

TEST(RemovalStep, HeldFileStopsTheStepWhileTheProductRunsFromItsInstallationFolder) {
    Installation product;
    product.Seed();
    // The uninstaller runs from another folder than the one the product is installed in.
    const Directory installed = product.context->GetFileSystem()->GetInstallDirectory();
    if (installed.Empty()) {
        GTEST_SKIP() << "the system gives no per-user program folder";
    }
    // Secures the premise: if both were the same folder, this would only repeat the test before
    // the helper one.
    ASSERT_NE(installed, product.install);
    const std::wstring name = UniqueName(L"product") + ProgramExtension();
    product.context->GetConfig()->Set(L"MainExe", name);
    // Started in the installed folder while the held file lies in the uninstaller's folder, so the
    // step has to look for the product in both places.
    const RunningCopy running(installed.Path(), name);
    ASSERT_TRUE(running.Started());
    {
        const HeldOpen hold(product.install.Join(L"drivers").Join(L"db.bin").Path());
        ASSERT_TRUE(hold.Ready());
        EXPECT_THROW(RemovalStep(product.context, {}), FileError);
    }
    EXPECT_EQ(product.context->GetRestartRemovals(), std::vector<std::wstring>{});
    EXPECT_FALSE(product.context->IsUninstalled());
    Directory(installed).RemoveTreeQuietly();
}

TEST(RemovalStep, ChecksAtEveryCheckpointInOrder) {
    Installation product;
    product.Seed();
    const Directory desktop = product.System(SystemDirectory::Desktop);
    const Directory startup = product.System(SystemDirectory::Startup);
    // At each checkpoint: what is still there, in the order the step removes it, and how many
    // entries the installation folder has (its entries go in the listing's order).
    const auto state = [&] {
        std::string seen;
        for (const Directory& target :
             {product.context->GetLocalDataDirectory(), product.context->GetRoamingDataDirectory(),
              product.System(SystemDirectory::Temp).Join(product.systemName),
              product.Shortcut(desktop), product.Shortcut(startup),
              product.Shortcut(product.StartMenu()),
              product.StartMenu().Join(product.systemName)}) {
            seen += Exists(target.Path()) ? "x " : "- ";
        }
        // The text has seven marks for folders and shortcuts and an eighth for the product's key.
        return seen + (product.KeyExists(product.ProductSubkey()) ? "key" : "-");
    };
    std::vector<std::string> seen;
    std::vector<std::size_t> entries;
    // The hook runs before the removal that its checkpoint announces, so each recorded state shows
    // the effect of the earlier removals only. That is why the row for the local data folder still
    // has it.
    product.context->SetCheckpointHook([&] {
        seen.push_back(state());
        entries.push_back(product.install.ListNames().size());
    });
    RemovalStep(product.context, {});
    // Twelve rows: one for the start, three for the entries of the installation folder and eight
    // for the targets after it. Moving a removal in the step, or adding a checkpoint, changes this
    // table and the number of stops expected in the next test.
    const std::vector<std::string> expected = {
        "x x x x x x x key", // the start, before the targets are checked
        "x x x x x x x key", // each of the three entries of the installation folder
        "x x x x x x x key", "x x x x x x x key",
        "x x x x x x x key", // the local data folder
        "- x x x x x x key", // the roaming data folder
        "- - x x x x x key", // the temporary folder
        "- - - x x x x key", // the desktop shortcut
        "- - - - x x x key", // the start-up shortcut
        "- - - - - x x key", // the start-menu shortcut
        "- - - - - - x key", // the start-menu folder
        "- - - - - - - key", // the report and the registry
    };
    EXPECT_EQ(seen, expected);
    ASSERT_EQ(entries.size(), expected.size());
    EXPECT_EQ(entries[0], 3u) << "nothing removed before the start";
    EXPECT_EQ(entries[1], 3u) << "nothing removed before the first entry";
    // Sorted when read backwards means that the number of entries never grows from one checkpoint
    // to the next.
    EXPECT_TRUE(std::is_sorted(entries.rbegin(), entries.rend()));
    // Index 4 is the checkpoint of the local data folder; the one entry left by then is the
    // uninstaller.
    EXPECT_EQ(entries[4], 1u) << "the folder is emptied before the data folders";
    // The last checkpoint still saw the key, so its removal shows only after the step has
    // returned.
    EXPECT_EQ(state(), "- - - - - - - -");
    EXPECT_TRUE(product.context->IsUninstalled());
}

TEST(RemovalStep, StopAtAnyCheckpointLeavesWhatTheNextRunNeeds) {
    // Every checkpoint in turn, until one past the last: that run is not stopped.
    int stops = 0;
    // Has no upper bound of its own: it ends with the first run that has fewer checkpoints than
    // stopAt. With twelve checkpoints that is the thirteenth round. Each round seeds a new
    // installation, so stops do not add up.
    for (int stopAt = 1;; ++stopAt) {
        SCOPED_TRACE("stop at checkpoint " + std::to_string(stopAt));
        Installation product;
        product.Seed();
        const auto context = product.context;
        // The context keeps the hook: a raw pointer, not a second owner (no cycle).
        context->SetCheckpointHook([raw = context.get(), stopAt, passed = 0]() mutable {
            // The count lives in the lambda itself, which is why it is mutable; each round starts
            // again from 0.
            if (++passed == stopAt) {
                // The hook only asks for the stop. The step itself leaves by throwing RunStopped,
                // which the handler below counts.
                raw->RequestStop();
            }
        });
        try {
            RemovalStep(context, {});
        } catch (const RunStopped&) {
            ++stops;
            EXPECT_FALSE(context->IsUninstalled());
            EXPECT_TRUE(Exists(product.ownPath));
            // Holds even for the twelfth stop, since that checkpoint comes before the keys are
            // removed.
            EXPECT_TRUE(product.KeyExists(product.ProductSubkey()));
            EXPECT_TRUE(product.KeyExists(product.UninstallSubkey()));
            // The next start of the program: a new run on the same installation.
            const auto next = std::make_shared<Context>(context->GetConfig(), product.displayName);
            // Finds some targets already gone, after the twelfth stop all but the keys, and must
            // take their absence as done and not as a failure.
            RemovalStep(next, {});
            EXPECT_TRUE(next->IsUninstalled());
            EXPECT_EQ(product.install.ListNames(),
                      std::vector<std::wstring>{L"PellamorUninstaller" + ProgramExtension()});
            EXPECT_FALSE(product.KeyExists(product.ProductSubkey()));
            continue;
        }
        // Reached only by the run that was not stopped; it ends the loop.
        EXPECT_TRUE(context->IsUninstalled());
        break;
    }
    // The start, each of the three entries of the installation folder, the data and temporary
    // folders, the shortcuts, the start-menu folder and the registry.
    EXPECT_EQ(stops, 12);
}

} // namespace
