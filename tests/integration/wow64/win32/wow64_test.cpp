// The 32-bit uninstaller on 64-bit Windows: what the x64 option selects, and a 64-bit product
// seen from a 32-bit process. Every expected value is that of 64-bit Windows.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "flow/context.h"
#include "flow/launch_control.h"
#include "support/system/sandbox.h"
#include "system/file_system.h"
#include "system/process.h"
#include "system/registry.h"

namespace {

using namespace testing_support;

bool RunsUnderWow64() {
    BOOL wow64 = FALSE;
    return IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
}

// Whether subkey exists under HKEY_CURRENT_USER when looked at through one registry view.
bool UserKeyExists(const std::wstring& subkey, bool view64) {
    HKEY key = nullptr;
    const REGSAM view = view64 ? KEY_WOW64_64KEY : KEY_WOW64_32KEY;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, subkey.c_str(), 0, KEY_READ | view, &key) !=
        ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(key);
    return true;
}

bool CreateUserKey(const std::wstring& subkey, bool view64) {
    HKEY key = nullptr;
    const REGSAM view = view64 ? KEY_WOW64_64KEY : KEY_WOW64_32KEY;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, subkey.c_str(), 0, nullptr, 0, KEY_WRITE | view, nullptr,
                        &key, nullptr) != ERROR_SUCCESS) {
        return false;
    }
    const wchar_t value[] = L"http://127.0.0.1/report";
    const bool written =
        RegSetValueExW(key, L"report", 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                       sizeof(value)) == ERROR_SUCCESS;
    RegCloseKey(key);
    return written;
}

TEST(Wow64, RunsAsA32BitProcessOfA64BitSystem) {
    EXPECT_EQ(sizeof(void*), 4u);
    EXPECT_TRUE(RunsUnderWow64()) << "this build's tests must run under WoW64";
}

// "ProgramFilesDir" read through the 32-bit view is the 32-bit programs folder; the x64 option
// reads the 64-bit view's.
TEST(Wow64, ElevatedInstallFolderFollowsTheX64Option) {
    struct Case {
        bool x64;
        const wchar_t* programFiles;
    };
    for (const Case c :
         {Case{false, L"C:\\Program Files (x86)"}, Case{true, L"C:\\Program Files"}}) {
        EXPECT_EQ(ReadProgramFilesDir(c.x64), c.programFiles) << "x64=" << c.x64;
        FileSystem files(L"Pellamor", c.x64);
        files.SetElevated(true);
        EXPECT_EQ(files.GetInstallDirectory(), Directory(c.programFiles).Join(L"Pellamor"))
            << "x64=" << c.x64;
    }
}

// The product key and the installed-programs entry live under HKEY_CURRENT_USER\Software, which
// both views share: seeded through the view the x64 option selects, each is deleted by the keys
// the removal uses, and neither view keeps anything.
TEST(Wow64, ProductKeysAreDeletedInTheViewTheX64OptionSelects) {
    const std::wstring name = UniqueName(L"PellamorWow");
    for (const bool x64 : {false, true}) {
        RegistryKey product = ProductKey(name, std::wstring(L"Olvaren"), x64);
        RegistryKey entry = UninstallEntryKey(name, x64);
        for (RegistryKey* key : {&product, &entry}) {
            ASSERT_TRUE(CreateUserKey(key->GetSubkey(), x64)) << key->GetSubkey();
            EXPECT_TRUE(UserKeyExists(key->GetSubkey(), !x64))
                << key->GetSubkey() << ": not shared between the views";
        }
        EXPECT_EQ(product.ReadString(L"report"), L"http://127.0.0.1/report") << "x64=" << x64;
        for (RegistryKey* key : {&product, &entry}) {
            EXPECT_TRUE(key->DeleteTree()) << key->GetSubkey();
            for (const bool view64 : {false, true}) {
                EXPECT_FALSE(UserKeyExists(key->GetSubkey(), view64))
                    << key->GetSubkey() << " left in the " << (view64 ? 64 : 32) << "-bit view";
            }
        }
    }
    RegDeleteTreeW(HKEY_CURRENT_USER, (L"SOFTWARE\\Olvaren\\" + name).c_str());
}

// The product's program may be 64-bit: the 32-bit process's snapshot still names it, its image
// path is read in full, and it is stopped.
TEST(Wow64, A64BitProductRunningFromTheInstallationFolderIsSeenAndStopped) {
    Sandbox sandbox;
    const std::wstring install = sandbox.Path(L"Pellamor");
    const std::wstring name = UniqueName(L"pel") + L".exe";
    std::filesystem::create_directories(ToFsPath(install));
    const std::wstring program = Directory(install).Join(name).Path();
    std::filesystem::copy_file(std::filesystem::path(PELLAMOR_SLEEPER64), ToFsPath(program));
    ASSERT_TRUE(StartProcess(L"\"" + program + L"\"", L"", false));
    ASSERT_TRUE(WaitFor(
        [&] {
            ProcessTable table;
            table.Refresh();
            return table.Find(name).has_value();
        },
        20))
        << "the 64-bit program did not start";

    auto options = std::make_shared<ConfigDictionary>();
    auto config = std::make_shared<ConfigLibrary>(std::vector<std::shared_ptr<Config>>{options});
    LaunchControl control(std::make_shared<Context>(config, L"Olvaren Pellamor"));
    control.SetProduct(name, install);
    EXPECT_TRUE(control.IsProductRunning());
    EXPECT_TRUE(control.StopProduct());
    EXPECT_TRUE(WaitFor(
        [&] {
            ProcessTable table;
            table.Refresh();
            return !table.Find(name).has_value();
        },
        20))
        << "the 64-bit program still runs";
    EXPECT_FALSE(control.IsProductRunning());
}

} // namespace
