/*
 * Asks FindProtectedFolder about system, user and product folders inside a sandbox, where a result
 * means that the folder is refused. In these cases a folder is refused when it is a shared folder
 * or contains one, while a folder of its own below a shared one is accepted.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "support/system/sandbox.h"
#include "system/protected_folders.h"
#include "system/text.h"

namespace {

using namespace testing_support;

TEST(PosixProtectedFolders, RefusesEveryFolderThatHoldsMoreThanTheProduct) {
    Sandbox sandbox; // HOME, XDG_* and the machine root point into it
    std::filesystem::create_directories(ToFsPath(sandbox.Path(L"home/Documents")));
    std::filesystem::create_directories(ToFsPath(sandbox.Path(L"link-target")));
    // The link's path has nothing to do with home as text, so refusing it requires comparing where
    // the two paths lead.
    std::filesystem::create_directory_symlink(ToFsPath(sandbox.Path(L"home")),
                                              ToFsPath(sandbox.Path(L"home-link")));
    struct Case {
        const char* name;
        std::wstring folder;
        bool refused;
    };
    // Spelling must not matter: home// is still home. Downloads is not created here, so a folder
    // need not exist to be refused. The comparison has to go by whole path components, because
    // home-other begins with the text of home and a bare prefix test would refuse it too.
    const Case cases[] = {
        {"file-system root", L"/", true},
        {"machine root", sandbox.Path(L"machine"), true},
        {"machine usr", sandbox.Path(L"machine/usr"), true},
        {"machine opt", sandbox.Path(L"machine/opt"), true},
        {"machine tmp", sandbox.Path(L"machine/tmp/"), true},
        {"home", sandbox.Path(L"home"), true},
        {"home through a link", sandbox.Path(L"home-link"), true},
        {"home, trailing and doubled separators", sandbox.Path(L"home//"), true},
        {"documents", sandbox.Path(L"home/Documents"), true},
        {"downloads (missing)", sandbox.Path(L"home/Downloads"), true},
        {"desktop", sandbox.Path(L"home/Desktop"), true},
        {"data home", sandbox.Path(L"home/.local/share"), true},
        {"start menu", sandbox.Path(L"home/.local/share/applications"), true},
        {"temporary folder", sandbox.Path(L"home/.local/share/Temp"), true},
        {"parent of home", sandbox.Path(L""), true},
        {"parent of the machine root's opt", sandbox.Path(L"machine/"), true},
        {"empty", L"", true},
        {"installation folder", sandbox.Path(L"machine/opt/Pellamor"), false},
        {"per-user installation folder", sandbox.Path(L"home/.local/opt/Pellamor/"), false},
        {"a folder inside the documents", sandbox.Path(L"home/Documents/Pellamor"), false},
        {"sibling sharing a prefix", sandbox.Path(L"home-other"), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FindProtectedFolder(c.folder).has_value(), c.refused) << c.name;
    }
}

} // namespace
