/*
 * Tests RegistryKey: the paths its builder functions form, how values are read by kind, and how
 * values and whole trees are deleted. The fixture keeps its entries below one uniquely named user
 * key, which Seed fills, Key addresses and the destructor deletes, so tests do not meet each
 * other's data. Many checks build a new Key in place of reusing one, to see what is stored and not
 * what an open handle still shows.
 */
#include <gtest/gtest.h>

#include "support/system/registry_seed.h"
#include "support/system/sandbox.h"
#include "system/registry.h"

using namespace testing_support;

namespace {

// A per-user key of the test's own, removed afterwards.
class RegistryTest : public ::testing::Test {
protected:
    Sandbox sandbox;
    const std::wstring base = L"Software\\" + UniqueName(L"PellamorTest");

    // Runs after failed assertions too, so the key does not outlive its test.
    ~RegistryTest() override { RegistryKey({base}, RegistryRoot::CurrentUser, false).DeleteTree(); }

    // The two parts are joined by a backslash, so an empty argument gives a path that ends in one;
    // the deletion test uses this.
    RegistryKey Key(const std::wstring& below) const {
        return RegistryKey({base, below}, RegistryRoot::CurrentUser, false);
    }
    void Seed(const std::wstring& below, const std::wstring& name, const std::wstring& value) {
        // A fatal assertion returns only from Seed. The test is marked as failed, but its body
        // carries on.
        ASSERT_TRUE(SeedRegistryString(RegistryRoot::CurrentUser, base + L"\\" + below, name, value,
                                       false));
    }
};

TEST(RegistryKeyPaths, BuildersNameTheProductsEntries) {
    struct Case {
        const char* name;
        RegistryKey key;
        RegistryRoot root;
        std::wstring subkey;
        bool view64;
    };
    const std::wstring cv = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
    Case cases[] = {
        {"product key with brand", ProductKey(L"Pellamor", L"Olvaren", true),
         RegistryRoot::CurrentUser, L"SOFTWARE\\Olvaren\\Pellamor", true},
        {"product key without brand", ProductKey(L"Pellamor", std::nullopt, false),
         RegistryRoot::CurrentUser, L"SOFTWARE\\Pellamor", false},
        {"installed-programs entry", UninstallEntryKey(L"Pellamor", true),
         RegistryRoot::CurrentUser, cv + L"\\Uninstall\\Pellamor", true},
        {"autostart", AutostartKey(), RegistryRoot::CurrentUser, cv + L"\\Run", false},
        {"current version", CurrentVersionKey(true), RegistryRoot::LocalMachine, cv, true},
        {"parts joined as given",
         RegistryKey({L"a\\", L"b", L""}, RegistryRoot::ClassesRoot, false),
         RegistryRoot::ClassesRoot, L"a\\\\b\\", false},
        {"no parts", RegistryKey({}, RegistryRoot::CurrentUser, false), RegistryRoot::CurrentUser,
         L"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.key.GetRoot(), c.root) << c.name;
        EXPECT_EQ(c.key.GetSubkey(), c.subkey) << c.name;
        EXPECT_EQ(c.key.IsView64(), c.view64) << c.name;
    }
}

TEST_F(RegistryTest, ReadStringReturnsOnlyStrings) {
    Seed(L"Product", L"report", L"https://example.test/report");
    Seed(L"Product", L"empty", L"");
    // The final true stores an expandable string. It must come back with %TEMP% still in it, as
    // reading does not expand.
    ASSERT_TRUE(SeedRegistryString(RegistryRoot::CurrentUser, base + L"\\Product", L"expand",
                                   L"%TEMP%\\x", false, true));
    ASSERT_TRUE(
        SeedRegistryNumber(RegistryRoot::CurrentUser, base + L"\\Product", L"number", 7, false));
    // The explicit length of 3 keeps the zero byte; without it the string would end after the a.
    ASSERT_TRUE(SeedRegistryBinary(RegistryRoot::CurrentUser, base + L"\\Product", L"bytes",
                                   std::string("a\0b", 3), false));
    struct Case {
        const char* name;
        std::wstring value;
        std::wstring expected;
    };
    const Case cases[] = {
        {"string", L"report", L"https://example.test/report"},
        {"value names ignore case", L"REPORT", L"https://example.test/report"},
        {"empty string", L"empty", L""},
        {"expandable stays unexpanded", L"expand", L"%TEMP%\\x"},
        {"number gives the default", L"number", L"default"},
        {"binary gives the default", L"bytes", L"default"},
        {"missing value", L"absent", L"default"},
    };
    RegistryKey key = Key(L"Product");
    for (const auto& c : cases) {
        EXPECT_EQ(key.ReadString(c.value, L"default"), c.expected) << c.name;
    }
    EXPECT_EQ(Key(L"PRODUCT").ReadString(L"report"), L"https://example.test/report")
        << "key paths ignore case";

    // The reads above have left the key open. A null buffer asks only for the kind and the size in
    // bytes, which is 4 for a number.
    RegistryValueKind kind = RegistryValueKind::None;
    std::uint32_t size = 0;
    ASSERT_TRUE(key.QueryValue(L"number", kind, nullptr, size));
    EXPECT_EQ(kind, RegistryValueKind::Number);
    EXPECT_EQ(size, 4u);
    ASSERT_TRUE(key.QueryValue(L"report", kind, nullptr, size));
    EXPECT_EQ(kind, RegistryValueKind::String);
    // The size is the buffer's capacity in bytes. Two bytes fit into one wchar_t on each platform
    // but cannot hold the text, so the query has to fail and not return a cut value.
    std::uint32_t small = 2;
    wchar_t buffer[1] = {};
    EXPECT_FALSE(key.QueryValue(L"report", kind, buffer, small)) << "buffer too small";
}

TEST_F(RegistryTest, ReadingAMissingKeyCreatesNothing) {
    RegistryKey missing = Key(L"Missing");
    EXPECT_EQ(missing.ReadString(L"report", L"fallback"), L"fallback");
    // Open(false) asks for reading only and does not create, so it can test for existence without
    // changing the answer.
    EXPECT_FALSE(Key(L"Missing").Open(false));
    RegistryValueKind kind{};
    std::uint32_t size = 0;
    EXPECT_FALSE(missing.QueryValue(L"report", kind, nullptr, size)) << "not open";
}

TEST_F(RegistryTest, DeleteValueOpensForWritingAndCreatesTheKey) {
    Seed(L"Run", L"Pellamor", L"C:\\P\\p.exe");
    Seed(L"Run", L"Other", L"C:\\O\\o.exe");
    RegistryKey run = Key(L"Run");
    ASSERT_EQ(run.ReadString(L"Pellamor"), L"C:\\P\\p.exe"); // opened for reading
    EXPECT_TRUE(run.DeleteValue(L"Pellamor"));               // reopened for writing
    EXPECT_EQ(run.ReadString(L"Pellamor", L"gone"), L"gone");
    EXPECT_EQ(run.ReadString(L"Other"), L"C:\\O\\o.exe");
    EXPECT_FALSE(run.DeleteValue(L"Pellamor")) << "already deleted";

    // Opening for writing creates a missing key. The deletion therefore returns false, as there is
    // no such value, and still leaves an empty key behind.
    RegistryKey fresh = Key(L"Fresh");
    EXPECT_FALSE(fresh.DeleteValue(L"Pellamor"));
    EXPECT_TRUE(Key(L"Fresh").Open(false)) << "the key was created";
}

TEST_F(RegistryTest, DeleteTreeRemovesTheKeyWithEverythingBelow) {
    Seed(L"Product", L"report", L"r");
    Seed(L"Product\\Sub\\Deeper", L"v", L"d");
    // Shares the beginning of its name with Product but is not below it, so a deletion that
    // matched by bare prefix would remove it as well.
    Seed(L"Product-Sibling", L"v", L"s");
    EXPECT_TRUE(Key(L"product").DeleteTree());
    EXPECT_FALSE(Key(L"Product").Open(false));
    EXPECT_FALSE(Key(L"Product\\Sub\\Deeper").Open(false));
    EXPECT_EQ(Key(L"Product-Sibling").ReadString(L"v"), L"s");
    EXPECT_FALSE(Key(L"Product").DeleteTree()) << "missing key";
    // A path with an empty part would name the key above; it is refused.
    EXPECT_FALSE(Key(L"").DeleteTree());
    // The empty part comes first here and last in the call before; both positions are refused.
    EXPECT_FALSE(RegistryKey({L"", base}, RegistryRoot::CurrentUser, false).DeleteTree());
    EXPECT_EQ(Key(L"Product-Sibling").ReadString(L"v"), L"s");
    // Unlike DeleteValue, a deletion of a missing tree must not bring the key into being.
    EXPECT_FALSE(Key(L"Product").Open(false)) << "and nothing was created";
}

TEST_F(RegistryTest, KeysMoveWithTheirHandle) {
    Seed(L"Product", L"report", L"r");
    RegistryKey first = Key(L"Product");
    // The key is opened before the moves, so that there is a handle to pass on and not just a
    // path.
    ASSERT_TRUE(first.Open(false));
    RegistryKey second = std::move(first);
    EXPECT_EQ(second.ReadString(L"report"), L"r");
    RegistryKey third = Key(L"Other");
    // Assignment replaces path and handle together: third was made for Other and afterwards names
    // and reads Product.
    third = std::move(second);
    EXPECT_EQ(third.GetSubkey(), base + L"\\Product");
    EXPECT_EQ(third.ReadString(L"report"), L"r");
}

} // namespace
