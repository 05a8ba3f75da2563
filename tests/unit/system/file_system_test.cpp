/*
 * Checks how a FileSystem derives product and install folders from system folders, and when it
 * computes them again. A probe subclass replaces the system lookups with a table and counts them,
 * which makes caching visible. Elevated install folders come from the machine registry instead, so
 * those tests seed it where the sandbox has its own and otherwise read what is there. Seeding must
 * come before the first request for the install folder, since answers are kept.
 */
#include <gtest/gtest.h>

#include <map>

#include "support/system/registry_seed.h"
#include "support/system/sandbox.h"
#include "system/file_system.h"
#include "system/registry.h"

using namespace testing_support;

namespace {

// A FileSystem whose system folders come from a table, counting every resolution.
class ProbeFileSystem : public FileSystem {
public:
    // Folders left out of the table keep whatever resolver the base class gives them, so a test
    // should list each system folder it relies on.
    ProbeFileSystem(const std::wstring& name, bool x64,
                    const std::map<SystemDirectory, std::wstring>& folders)
        : FileSystem(name, x64) {
        for (const auto& [id, path] : folders) {
            // The init-captures copy id and path, because the table may be a temporary that is
            // gone when the resolver first runs. The captured this ties the resolver to this
            // object's counters.
            resolvers[id] = [this, id = id, path = path] {
                ++calls[id];
                return Directory(path);
            };
        }
    }
    // Reading an id that was never resolved yields 0, so a comparison with 1 catches a missing
    // resolution as well as a repeated one.
    std::map<SystemDirectory, int> calls;
};

// Temp has no table entry: it is built from LocalAppData, giving "/l/Temp", and the product's own
// folder goes below that. StartMenu is the Programs folder itself, with no product name added.
TEST(FileSystem, DerivesProductFoldersFromSystemFolders) {
    ProbeFileSystem files(L"Pellamor", false,
                          {{SystemDirectory::LocalAppData, L"/l"},
                           {SystemDirectory::ProgramData, L"/pd"},
                           {SystemDirectory::Programs, L"/sm"},
                           {SystemDirectory::UserProgramFiles, L"/upf"}});
    const std::wstring s(1, Directory::Separator());
    EXPECT_EQ(files.GetSystemDirectory(SystemDirectory::Temp).Path(), L"/l" + s + L"Temp");
    EXPECT_EQ(files.GetProductDirectory(ProductDirectory::Temp).Path(),
              L"/l" + s + L"Temp" + s + L"Pellamor");
    EXPECT_EQ(files.GetProductDirectory(ProductDirectory::SharedData).Path(),
              L"/pd" + s + L"Pellamor");
    EXPECT_EQ(files.GetProductDirectory(ProductDirectory::StartMenu).Path(), L"/sm");
    EXPECT_TRUE(files.GetProductDirectory(ProductDirectory::Reserved).Empty());
    EXPECT_EQ(files.GetInstallDirectory().Path(), L"/upf" + s + L"Pellamor") << "not elevated";
}

TEST(FileSystem, CachesEveryAnswerIncludingEmptyOnes) {
    ProbeFileSystem files(
        L"Pellamor", false,
        {{SystemDirectory::LocalAppData, L""}, {SystemDirectory::Desktop, L"/d"}});
    // Temp and the product's Temp both lead back to LocalAppData, so each round asks for it
    // several times. The single call expected below shows that an empty answer is remembered too,
    // and not taken for "not resolved yet".
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(files.GetSystemDirectory(SystemDirectory::Desktop).Path(), L"/d");
        EXPECT_TRUE(files.GetSystemDirectory(SystemDirectory::LocalAppData).Empty());
        // Folders built on a base that did not resolve stay empty instead of turning relative.
        EXPECT_TRUE(files.GetSystemDirectory(SystemDirectory::Temp).Empty());
        EXPECT_TRUE(files.GetProductDirectory(ProductDirectory::Temp).Empty());
    }
    EXPECT_EQ(files.calls[SystemDirectory::Desktop], 1);
    EXPECT_EQ(files.calls[SystemDirectory::LocalAppData], 1);
}

// Seeds distinct program-files folders in the two registry views where the registry is the
// sandbox's own; under Wine the prefix's values are read as they are.
TEST(FileSystem, ElevatedInstallFolderComesFromTheRegistryView) {
    Sandbox sandbox;
    const std::wstring key = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
    if (IsolatedFromSystem()) {
        ASSERT_TRUE(SeedRegistryString(RegistryRoot::LocalMachine, key, L"ProgramFilesDir",
                                       L"/native-pf", true));
        ASSERT_TRUE(SeedRegistryString(RegistryRoot::LocalMachine, key, L"ProgramFilesDir",
                                       L"/x86-pf", false));
        // Distinct values show that the flag selects the view; equal ones would hide a mix-up.
        EXPECT_EQ(ReadProgramFilesDir(true), L"/native-pf");
        EXPECT_EQ(ReadProgramFilesDir(false), L"/x86-pf");
    }
    for (const bool x64 : {true, false}) {
        const std::wstring base = ReadProgramFilesDir(x64);
        // An empty base would leave nothing meaningful to compare in this round.
        ASSERT_FALSE(base.empty()) << "x64=" << x64;
        // The "/user" entry is a decoy: if the elevated flag were ignored, the install folder
        // would become "/user/Pellamor" and the comparison would fail.
        ProbeFileSystem files(L"Pellamor", x64, {{SystemDirectory::UserProgramFiles, L"/user"}});
        files.SetElevated(true);
        EXPECT_EQ(files.GetInstallDirectory(), Directory(base).Join(L"Pellamor")) << "x64=" << x64;
    }
}

TEST(FileSystem, SetElevatedResolvesTheInstallFolderAgainOnlyOnChange) {
    Sandbox sandbox;
    if (IsolatedFromSystem()) {
        // The last argument is false to match the x64 flag of the objects below, which read the
        // same view.
        ASSERT_TRUE(SeedRegistryString(RegistryRoot::LocalMachine,
                                       L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion",
                                       L"ProgramFilesDir", L"/machine-pf", false));
    }
    const Directory machine = Directory(ReadProgramFilesDir(false)).Join(L"P");
    const Directory user = Directory(L"/user").Join(L"P");

    ProbeFileSystem files(L"P", false, {{SystemDirectory::UserProgramFiles, L"/user"}});
    files.SetElevated(false); // same value: nothing happens
    EXPECT_EQ(files.GetInstallDirectory(), user);
    // A change of the flag must drop the cached install folder, or the user folder would still be
    // returned here.
    files.SetElevated(true); // changed after resolution: resolved again
    EXPECT_EQ(files.GetInstallDirectory(), machine);
    files.SetElevated(true);
    EXPECT_EQ(files.GetInstallDirectory(), machine);
    files.SetElevated(false);
    EXPECT_EQ(files.GetInstallDirectory(), user);
    // The install folder was resolved three times, as user, machine and user again, yet the system
    // folder behind it was looked up once.
    EXPECT_EQ(files.calls[SystemDirectory::UserProgramFiles], 1) << "system folders stay cached";

    ProbeFileSystem later(L"P", false, {{SystemDirectory::UserProgramFiles, L"/user"}});
    later.SetElevated(true); // not resolved yet: the first use takes the current flag
    EXPECT_EQ(later.GetInstallDirectory(), machine);
}

// With the elevated flag set and no registry value, the result must be empty and not the bare
// relative name "Pellamor".
TEST(FileSystem, UnreadableProgramFilesDirGivesAnEmptyInstallFolder) {
    if (!IsolatedFromSystem()) {
        GTEST_SKIP() << "the prefix's machine registry is not ours to change";
    }
    Sandbox sandbox; // an empty machine registry
    // The plain class is used because the elevated path reads the registry and needs no table.
    FileSystem files(L"Pellamor", true);
    files.SetElevated(true);
    EXPECT_TRUE(files.GetInstallDirectory().Empty());
}

TEST(FileSystem, KnownFoldersResolveOutsideTheNullId) {
    Sandbox sandbox;
    // Only the form of each path is checked, as the actual locations depend on the machine and the
    // user.
    for (const auto id :
         {SystemDirectory::ProgramFiles, SystemDirectory::LocalAppData,
          SystemDirectory::RoamingAppData, SystemDirectory::ProgramData, SystemDirectory::Desktop,
          SystemDirectory::Programs, SystemDirectory::Startup}) {
        const std::wstring path = GetKnownFolder(id);
        EXPECT_TRUE(Directory::IsAbsolute(path)) << static_cast<int>(id);
    }
    // Temp is derived from LocalAppData instead of being looked up, so this function answers with
    // an empty string, as it does for an id it does not know.
    EXPECT_EQ(GetKnownFolder(SystemDirectory::Temp), L"") << "not a known folder";
    EXPECT_EQ(GetKnownFolder(static_cast<SystemDirectory>(42)), L"");
}

} // namespace
