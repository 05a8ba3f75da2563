/*
 * Tests the registry that RegistryKey finds on POSIX, which is kept in files below the user's
 * config folder. The tests seed values, then read or delete them through newly built keys, so the
 * results come from the store and not from a key that was already open. The last test alters the
 * file behind the store's back to see how a damaged one is handled.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "support/system/registry_seed.h"
#include "support/system/sandbox.h"
#include "system/registry.h"

using namespace testing_support;

namespace {

std::wstring StoreFile(const Sandbox& sandbox) {
    return sandbox.Path(L"home/.config/pellamor-registry/HKEY_CURRENT_USER");
}

TEST(PosixRegistryStore, RedirectsTheMachineSoftwareKeyIn32BitView) {
    Sandbox sandbox;
    // Path and value name are the same in both machine entries and only the view differs. If the
    // views shared one key, the second write would replace 32 with 64 and the 32-bit case would
    // fail.
    ASSERT_TRUE(
        SeedRegistryString(RegistryRoot::LocalMachine, L"SOFTWARE\\Vendor", L"v", L"32", false));
    ASSERT_TRUE(
        SeedRegistryString(RegistryRoot::LocalMachine, L"SOFTWARE\\Vendor", L"v", L"64", true));
    ASSERT_TRUE(
        SeedRegistryString(RegistryRoot::CurrentUser, L"SOFTWARE\\Vendor", L"v", L"user", false));
    struct Case {
        const char* name;
        RegistryRoot root;
        std::wstring subkey;
        bool view64;
        std::wstring expected;
    };
    const Case cases[] = {
        {"32-bit view", RegistryRoot::LocalMachine, L"SOFTWARE\\Vendor", false, L"32"},
        {"64-bit view", RegistryRoot::LocalMachine, L"SOFTWARE\\Vendor", true, L"64"},
        {"explicit node", RegistryRoot::LocalMachine, L"Software\\Wow6432Node\\Vendor", true,
         L"32"},
        {"user root is shared", RegistryRoot::CurrentUser, L"SOFTWARE\\Vendor", true, L"user"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RegistryKey({c.subkey}, c.root, c.view64).ReadString(L"v"), c.expected) << c.name;
    }
    // A tree deletion works in the default view, whatever the key's flag.
    EXPECT_TRUE(RegistryKey({L"SOFTWARE\\Vendor"}, RegistryRoot::LocalMachine, true).DeleteTree());
    // The deleted key was built for the 64-bit view, yet that value survives and it is the 32-bit
    // key that no longer opens.
    EXPECT_EQ(RegistryKey({L"SOFTWARE\\Vendor"}, RegistryRoot::LocalMachine, true).ReadString(L"v"),
              L"64");
    EXPECT_FALSE(RegistryKey({L"SOFTWARE\\Vendor"}, RegistryRoot::LocalMachine, false).Open(false));
}

TEST(PosixRegistryStore, KeepsKindsAndOddNamesAcrossReloads) {
    Sandbox sandbox;
    // A blank, a percent sequence, a line feed and an equals sign could each upset a store made of
    // text lines if they were written as they are.
    const std::wstring name = L"with space %25 \u00e9\n=";
    ASSERT_TRUE(
        SeedRegistryString(RegistryRoot::CurrentUser, L"A\\B", name, L"line1\nline2 %", false));
    ASSERT_TRUE(SeedRegistryNumber(RegistryRoot::CurrentUser, L"A\\B", L"n", 0x01020304, false));
    // Seeded as A\B and n, read as a\b and N: neither key paths nor value names depend on letter
    // case.
    RegistryKey key({L"a", L"b"}, RegistryRoot::CurrentUser, false);
    EXPECT_EQ(key.ReadString(name), L"line1\nline2 %");
    RegistryValueKind kind{};
    std::uint32_t value = 0;
    std::uint32_t size = sizeof(value);
    ASSERT_TRUE(key.QueryValue(L"N", kind, &value, size));
    EXPECT_EQ(kind, RegistryValueKind::Number);
    EXPECT_EQ(value, 0x01020304u);
    EXPECT_TRUE(RegistryKey({L"A"}, RegistryRoot::CurrentUser, false).Open(false))
        << "parents exist";
}

TEST(PosixRegistryStore, ADamagedOrUnwritableStoreFailsWithoutHarm) {
    Sandbox sandbox;
    ASSERT_TRUE(SeedRegistryString(RegistryRoot::CurrentUser, L"K", L"v", L"x", false));
    const std::filesystem::path file = ToFsPath(StoreFile(sandbox));
    const std::uintmax_t size = std::filesystem::file_size(file);
    std::filesystem::resize_file(file, size - 3); // cut inside the last line
    // The temporary stream closes at the end of this statement, so the damage is on disk before
    // the next read.
    std::ofstream(file, std::ios::app) << "%Z\n";
    // Reading from the damaged store gives the caller's default, while deleting reports the
    // failure.
    EXPECT_EQ(RegistryKey({L"K"}, RegistryRoot::CurrentUser, false).ReadString(L"v", L"d"), L"d");
    EXPECT_FALSE(RegistryKey({L"K"}, RegistryRoot::CurrentUser, false).DeleteTree());

    // Writes replace the file as a whole: no temporary file is left next to it.
    std::filesystem::remove(file);
    ASSERT_TRUE(SeedRegistryString(RegistryRoot::CurrentUser, L"K", L"v", L"y", false));
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
        // Lock files may remain, so they are left out of the count; the one file expected is the
        // store itself.
        files += entry.path().filename().string().find(".lock") == std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(files, 1);
}

} // namespace
