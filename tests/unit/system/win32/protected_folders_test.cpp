/*
 * Checks which folders are refused as protected and which may be used, with the real known folders
 * of the user who runs the test. Known asks the shell for them and Lower gives a second spelling
 * of the same path, so the table also covers letter case, slashes and trailing separators. A
 * folder below a protected one can still be allowed, as the Program Files rows show.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <cwctype>

#include "support/system/sandbox.h"
#include "system/protected_folders.h"

namespace {

using namespace testing_support;

std::wstring Known(const KNOWNFOLDERID& id) {
    wchar_t* path = nullptr;
    std::wstring result;
    if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path)) && path != nullptr) {
        result = path;
    }
    // Runs after a failure too, since the shell leaves the buffer to the caller either way; null
    // is accepted.
    CoTaskMemFree(path);
    return result;
}

std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text) {
        c = static_cast<wchar_t>(std::towlower(c));
    }
    return text;
}

TEST(WindowsProtectedFolders, RefusesEveryFolderThatHoldsMoreThanTheProduct) {
    Sandbox sandbox;
    const std::wstring profile = Known(FOLDERID_Profile);
    const std::wstring windows = Known(FOLDERID_Windows);
    // An empty profile would turn its rows into other paths, such as a lone backslash for the
    // lower case one.
    ASSERT_FALSE(profile.empty());
    struct Case {
        const char* name;
        std::wstring folder;
        bool refused;
    };
    const Case cases[] = {
        {"drive root", L"C:\\", true},
        {"drive root without separator", L"C:", true},
        {"drive root, other letter case, slash", L"c:/", true},
        {"share", L"\\\\server\\share\\", true},
        {"profile", profile, true},
        {"profile in lower case with separator", Lower(profile) + L"\\", true},
        {"parent of the profile", profile.substr(0, profile.rfind(L'\\')), true},
        {"documents", Known(FOLDERID_Documents), true},
        {"local application data", Known(FOLDERID_LocalAppData), true},
        {"temporary folder", Known(FOLDERID_LocalAppData) + L"\\Temp\\", true},
        {"desktop", Known(FOLDERID_Desktop), true},
        {"windows folder", windows, true},
        {"system folder", windows + L"\\system32", true},
        {"program files", Known(FOLDERID_ProgramFiles), true},
        {"empty", L"", true},
        {"installation folder", Known(FOLDERID_ProgramFiles) + L"\\Pellamor", false},
        {"a sandbox folder", sandbox.Path(L"programs\\Pellamor"), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FindProtectedFolder(c.folder).has_value(), c.refused) << c.name;
    }
}

} // namespace
