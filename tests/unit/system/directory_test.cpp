/*
 * Exercises joining, comparing, validating, listing and removing paths, partly as plain text and
 * partly on real files in a sandbox. The text tests walk tables of cases and name the failing row
 * in the message. The removal tests build a tree, remove it through a Directory, and then check
 * both the returned count and what is left on disk. Quiet removal reports failure through its
 * return value, while strict removal throws FileError. Links, locks and restart registrations
 * depend on the platform, so those parts run only where the sandbox helpers can provide them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "support/system/sandbox.h"
#include "system/directory.h"

using namespace testing_support;

namespace {

// The result of quiet removal when something could not be removed. It is the largest value of the
// type, so no real count of removed entries can be mistaken for it, and 0 stays free to mean that
// there was nothing to remove.
constexpr auto removalFailed = std::numeric_limits<std::uintmax_t>::max();

// The text with every '/' replaced by this platform's separator.
std::wstring Native(std::wstring text) {
    // Results are compared as exact strings, so a literal with '/' would fail on a platform whose
    // separator differs.
    std::replace(text.begin(), text.end(), L'/', Directory::Separator());
    return text;
}

// Join adds a separator only where one is needed, and RemoveFileName cuts after the last separator
// instead of before it.
TEST(Directory, JoinsAndDropsFileNames) {
    Sandbox sandbox;
    // Taken from the sandbox because what counts as an absolute path differs between platforms.
    const std::wstring absolute = sandbox.Path(L"elsewhere");
    struct Case {
        const char* name;
        std::wstring path;
        std::wstring joined;
        std::wstring expected;
    };
    // An empty left side must give "c" and not "/c", which would turn a relative name into a
    // rooted one. An absolute right side discards the left side entirely.
    const Case joins[] = {
        {"plain", Native(L"a/b"), L"c", Native(L"a/b/c")},
        {"trailing separator", Native(L"a/b/"), L"c", Native(L"a/b/c")},
        {"empty path", L"", L"c", L"c"},
        {"nested name", Native(L"a"), Native(L"b/c"), Native(L"a/b/c")},
        {"absolute name replaces", Native(L"a/b"), absolute, absolute},
    };
    for (const auto& c : joins) {
        EXPECT_EQ(Directory(c.path).Join(c.joined).Path(), c.expected) << c.name;
    }
    // The joined column plays no part in these rows. The separator stays in the result, so
    // "a/b/app.exe" gives "a/b/" and a second call would change nothing; a name without a folder
    // leaves an empty path.
    const Case removals[] = {
        {"own path becomes its folder", Native(L"a/b/app.exe"), L"", Native(L"a/b/")},
        {"folder with separator stays", Native(L"a/b/"), L"", Native(L"a/b/")},
        {"bare name", L"app.exe", L"", L""},
    };
    for (const auto& c : removals) {
        EXPECT_EQ(Directory(c.path).RemoveFileName().Path(), c.expected) << c.name;
    }
}

// The literals skip Native on purpose: both separators must be understood on whichever platform
// runs the test.
TEST(Directory, ComparesPathsComponentWise) {
    struct Case {
        const char* name;
        std::wstring a;
        std::wstring b;
        bool same;
    };
    // In the second row both sides split into C:, P, sub and app.exe, so runs of separators count
    // as one. A trailing separator still makes a difference, so "C:\P\" and "C:\P" are not the
    // same path.
    const Case cases[] = {
        {"identical", L"C:\\P\\app.exe", L"C:\\P\\app.exe", true},
        {"mixed and doubled separators", L"C:\\P\\\\sub//app.exe", L"C:/P/sub\\app.exe", true},
        {"letter case counts", L"C:\\P\\App.exe", L"C:\\P\\app.exe", false},
        {"other folder", L"C:\\Q\\app.exe", L"C:\\P\\app.exe", false},
        {"trailing separator counts", L"C:\\P\\", L"C:\\P", false},
        {"empty against path", L"", L"C:\\P", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SamePath(c.a, c.b), c.same) << c.name;
    }
}

// A valid name is a single path component; a valid relative path is one or more of them joined by
// single separators. The two columns differ only in the rows with two names.
TEST(Directory, NamesThatStayInsideTheirFolder) {
    struct Case {
        const char* name;
        std::wstring value;
        bool validName;
        bool validRelativePath;
    };
    // Both kinds of separator, as well as drive and stream colons, are judged alike on each
    // platform. Trailing dots and blanks are refused because Windows drops them, so "Pellamor."
    // would end up naming the folder "Pellamor". Going up is refused even after a step down:
    // "a\..\.." enters a, returns, and then leaves the base.
    const Case cases[] = {
        {"plain", L"Pellamor", true, true},
        {"inner dot and blank", L"Olvaren Pellamor.v2", true, true},
        {"leading dot", L".config", true, true},
        {"two names", L"Olvaren\\Pellamor", false, true},
        {"two names with slash", L"Olvaren/Pellamor", false, true},
        {"empty", L"", false, false},
        {"dot", L".", false, false},
        {"dot dot", L"..", false, false},
        {"three dots", L"...", false, false},
        {"blank", L" ", false, false},
        {"dot blank dot", L". .", false, false},
        {"trailing dot", L"Pellamor.", false, false},
        {"trailing blank", L"Pellamor ", false, false},
        {"up then name", L"..\\x", false, false},
        {"name then up twice", L"a\\..\\..", false, false},
        {"name then up twice with slashes", L"a/../..", false, false},
        {"drive root", L"C:\\", false, false},
        {"drive relative", L"C:x", false, false},
        {"stream", L"a:b", false, false},
        {"share", L"\\\\server\\share", false, false},
        {"rooted", L"/tmp/x", false, false},
        {"trailing separator", L"Pellamor\\", false, false},
        {"doubled separator", L"a//b", false, false},
        {"control character", L"a\nb", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsValidName(c.value), c.validName) << c.name;
        EXPECT_EQ(IsValidRelativePath(c.value), c.validRelativePath) << c.name;
    }
}

// Strictly means that the base itself does not count, with or without its trailing separator.
TEST(Directory, TellsWhatLiesStrictlyBelowAFolder) {
    const Directory base(Native(L"/data/local"));
    struct Case {
        const char* name;
        std::wstring path;
        bool below;
    };
    // Dots are resolved before comparing: "/data/local/a/../.." starts with the base as text but
    // ends at "/data". The match must also end at a component boundary, or "/data/localx" would
    // pass as a child of "/data/local".
    const Case cases[] = {
        {"one level", Native(L"/data/local/Pellamor"), true},
        {"two levels", Native(L"/data/local/Olvaren/Pellamor"), true},
        {"the folder itself", Native(L"/data/local"), false},
        {"the folder with separator", Native(L"/data/local/"), false},
        {"up again", Native(L"/data/local/.."), false},
        {"up through a name", Native(L"/data/local/a/../.."), false},
        {"sibling sharing the prefix", Native(L"/data/localx"), false},
        {"elsewhere", Native(L"/other"), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsStrictlyBelow(Directory(c.path), base), c.below) << c.name;
    }
    EXPECT_TRUE(
        IsStrictlyBelow(Directory(Native(L"/data/local/x")), Directory(Native(L"/data/local/"))))
        << "base with its separator";
    // An empty base names no folder, so nothing may lie below it; a plain prefix test would accept
    // any path here.
    EXPECT_FALSE(IsStrictlyBelow(Directory(L"x"), Directory())) << "empty base";
}

// RemoveFileName returns folders in this form, so both removals must accept it and still remove
// the folder itself.
TEST(Directory, RemovesAFolderGivenWithItsTrailingSeparator) {
    Sandbox sandbox;
    WriteTextFile(sandbox.Path(L"tree/sub/a.txt"), "a");
    const std::wstring folder = sandbox.Path(L"tree") + Directory::Separator();
    // The count covers files and folders, including the top one: a.txt, sub and tree make 3.
    EXPECT_EQ(Directory(folder).RemoveTreeQuietly(), 3u);
    EXPECT_FALSE(Exists(sandbox.Path(L"tree")));

    WriteTextFile(sandbox.Path(L"strict/b.txt"), "b");
    EXPECT_EQ(Directory(sandbox.Path(L"strict") + Directory::Separator()).RemoveTreeStrictly(), 2u);
    EXPECT_FALSE(Exists(sandbox.Path(L"strict")));
}

// RemoveAtRestart returns 0 when it accepts a path and another value when it refuses. Unlike
// IsStrictlyBelow, it also accepts the folder itself.
TEST(Directory, RestartRegistrationStaysInsideItsFolder) {
    Sandbox sandbox;
    const Directory folder(sandbox.Path(L"app"));
    WriteTextFile(folder.Join(L"in.txt").Path(), "x");
    WriteTextFile(sandbox.Path(L"other/file.txt"), "x");
    WriteTextFile(sandbox.Path(L"apple/file.txt"), "x");
    struct Case {
        const char* name;
        std::wstring path;
    };
    // Two of these paths defeat a comparison of text alone: "apple" begins with "app", and the
    // path with ".." begins with the whole folder path before it climbs out.
    std::vector<Case> outside = {
        {"another folder", sandbox.Path(L"other/file.txt")},
        {"a folder whose name starts alike", sandbox.Path(L"apple/file.txt")},
        {"up and out", folder.Join(Native(L"../other/file.txt")).Path()},
        {"the folder above", sandbox.Root()},
    };
    // As text this path lies inside the folder, and only following the link shows that the file is
    // in "other". The row is added only if the link could be made.
    if (CreateFolderLink(sandbox.Path(L"other"), folder.Join(L"link").Path())) {
        outside.push_back({"through a link", folder.Join(Native(L"link/file.txt")).Path()});
    }
    for (const Case& c : outside) {
        EXPECT_NE(RemoveAtRestart(c.path, folder), 0) << c.name;
    }
    if (IsolatedFromSystem()) { // a registration under Wine would stay in the shared prefix
        EXPECT_EQ(RemoveAtRestart(folder.Join(L"in.txt").Path(), folder), 0);
        EXPECT_EQ(RemoveAtRestart(folder.Path(), folder), 0);
        // The exact list also shows that the refused calls above registered nothing. The file
        // comes before its folder, in the order of registration, so the folder is empty when its
        // turn comes.
        EXPECT_EQ(RestartMachine(),
                  (std::vector<std::wstring>{folder.Join(L"in.txt").Path(), folder.Path()}))
            << "only what lies inside";
    }
}

// A tree of ten folders of one file each; the file of the folder the removal meets first
// (the listing order is the removal's order) cannot be removed. Strict removal stops there;
// quiet removal goes on and takes everything else.
TEST(Directory, StrictRemovalStopsAtTheFirstFailureQuietRemovalGoesOn) {
    for (const bool strict : {true, false}) {
        SCOPED_TRACE(strict ? "strict" : "quiet");
        Sandbox sandbox;
        const Directory tree(sandbox.Path(L"tree"));
        for (int i = 0; i < 10; ++i) {
            WriteTextFile(tree.Join(L"d" + std::to_wstring(i)).Join(L"f.txt").Path(), "x");
        }
        // Read before the lock is taken, since the test must lock a file in the folder that
        // removal reaches first. Locking in a later folder would let strict removal delete others
        // before it fails.
        const std::vector<std::wstring> order = tree.ListNames();
        const Directory first = tree.Join(order.front());
        // Declared after the sandbox, so it is destroyed before it and the lock does not outlive
        // the files it refers to.
        LockedFile lock(first.Join(L"f.txt").Path());
        if (!lock.Ready()) {
            GTEST_SKIP() << "no way to lock a file here";
        }
        if (strict) {
            EXPECT_THROW(tree.RemoveTreeStrictly(), FileError);
            // All ten folders must still be listed. Had removal carried on after the error, or
            // begun elsewhere, names would be missing.
            EXPECT_EQ(tree.ListNames(), order) << "nothing after the failure was touched";
        } else {
            EXPECT_EQ(tree.RemoveTreeQuietly(), removalFailed);
            // Nine folders are gone. The first one stays because its file does, and a folder with
            // content cannot be removed; the tree stays for the same reason.
            EXPECT_EQ(tree.ListNames(), std::vector<std::wstring>{order.front()});
        }
        EXPECT_TRUE(Exists(first.Join(L"f.txt").Path()));
    }
}

// A path with nothing behind it counts as 0 and is no failure, and a path to a single file is
// removed like a tree of one entry.
TEST(Directory, QuietRemovalCountsAndNeverThrows) {
    Sandbox sandbox;
    EXPECT_EQ(Directory(L"").RemoveTreeQuietly(), 0u) << "empty path";
    EXPECT_EQ(Directory(sandbox.Path(L"missing")).RemoveTreeQuietly(), 0u) << "missing folder";

    WriteTextFile(sandbox.Path(L"one.txt"), "1");
    EXPECT_EQ(Directory(sandbox.Path(L"one.txt")).RemoveTreeQuietly(), 1u) << "single file";
    EXPECT_FALSE(Exists(sandbox.Path(L"one.txt")));

    WriteTextFile(sandbox.Path(L"tree/a.txt"), "a");
    WriteTextFile(sandbox.Path(L"tree/sub/b.txt"), "b");
    WriteTextFile(sandbox.Path(L"tree/sub/deeper/c.txt"), "c");
    EXPECT_EQ(Directory(sandbox.Path(L"tree")).RemoveTreeQuietly(), 6u) << "3 files, 3 folders";
    EXPECT_FALSE(Exists(sandbox.Path(L"tree")));

    const Unremovable unremovable(sandbox);
    EXPECT_EQ(Directory(unremovable.Path()).RemoveTreeQuietly(), removalFailed);
}

// A tree with a link to a folder outside it, read-only files, non-ASCII names and deep nesting:
// the removal takes the tree and leaves everything outside it as it was.
TEST(Directory, RemovesHostileTreeWithoutLeavingIt) {
    Sandbox sandbox;
    const std::wstring outside = sandbox.Path(L"outside");
    WriteTextFile(sandbox.Path(L"outside/keep.txt"), "precious");
    WriteTextFile(sandbox.Path(L"outside/nested/keep2.txt"), "also precious");
    MakeReadOnly(sandbox.Path(L"outside/nested/keep2.txt"));

    const std::wstring tree = sandbox.Path(L"tree");
    WriteTextFile(sandbox.Path(L"tree/plain.txt"), "x");
    WriteTextFile(sandbox.Path(L"tree/readonly.txt"), "r");
    MakeReadOnly(sandbox.Path(L"tree/readonly.txt"));
    WriteTextFile(sandbox.Path(L"tree/\u00e9t\u00e9 \u65e5\u672c/\u0440\u0443\u0441.txt"), "u");
    WriteTextFile(sandbox.Path(L"tree/\U0001F600/file"), "emoji");
    // Forty nested folders give a relative path of 354 characters: 4 for "tree", 10 times 8 and 30
    // times 9. That alone exceeds the classic Windows limit of 260, before the sandbox path is
    // added.
    std::wstring deep = L"tree";
    for (int level = 0; level < 40; ++level) {
        deep += L"/level-" + std::to_wstring(level);
    }
    WriteTextFile(sandbox.Path(deep + L"/bottom.txt"), "deep");
    MakeReadOnly(sandbox.Path(deep + L"/bottom.txt"));
    // One link sits at the top and one at the bottom of the chain, so links must be recognised at
    // depth too. Removal has to delete the link and not descend into its target.
    const bool linked = CreateFolderLink(outside, sandbox.Path(L"tree/link-out"));
    const bool deepLinked = CreateFolderLink(outside, sandbox.Path(deep + L"/link-out"));
    if (!linked || !deepLinked) {
        std::cerr << "note: no folder links on this platform; tested without them\n";
    }

    // Taken after the links exist and just before removal, so that a difference afterwards can
    // only come from the removal.
    const std::string before = ChecksumListing(outside);
    const std::uintmax_t removed = Directory(tree).RemoveTreeQuietly();

    // The exact count depends on whether the links could be made, so only failure is ruled out.
    EXPECT_NE(removed, removalFailed);
    EXPECT_FALSE(Exists(tree));
    EXPECT_EQ(ChecksumListing(outside), before);
    // Guards against two listings that agree merely because both are empty.
    EXPECT_TRUE(Exists(sandbox.Path(L"outside/keep.txt")));
}

TEST(Directory, StrictRemovalRaisesWithOperationPathAndCode) {
    Sandbox sandbox;
    // A missing entry already satisfies the request, so it raises nothing.
    EXPECT_NO_THROW(Directory(sandbox.Path(L"missing.lnk")).RemoveFile());

    WriteTextFile(sandbox.Path(L"shortcut.lnk"), "s");
    Directory(sandbox.Path(L"shortcut.lnk")).RemoveFile();
    EXPECT_FALSE(Exists(sandbox.Path(L"shortcut.lnk")));

    WriteTextFile(sandbox.Path(L"full/inside.txt"), "i");
    try {
        Directory(sandbox.Path(L"full")).RemoveFile();
        // Recorded only if RemoveFile returns normally; without it the test would pass when no
        // exception is thrown.
        ADD_FAILURE() << "removing a folder with content must fail";
    } catch (const FileError& error) {
        EXPECT_EQ(error.Path(), sandbox.Path(L"full"));
        EXPECT_FALSE(error.Operation().empty());
        // Only a nonzero code is required, because its value is specific to the platform.
        EXPECT_NE(error.Code(), 0);
        EXPECT_NE(std::string(error.what()).find("full"), std::string::npos);
    }
    EXPECT_TRUE(Exists(sandbox.Path(L"full/inside.txt")));

    // RemoveFile also takes a folder, provided that it is empty.
    std::filesystem::create_directories(ToFsPath(sandbox.Path(L"empty")));
    Directory(sandbox.Path(L"empty")).RemoveFile();
    EXPECT_FALSE(Exists(sandbox.Path(L"empty")));

    WriteTextFile(sandbox.Path(L"strict/a/b.txt"), "b");
    EXPECT_EQ(Directory(sandbox.Path(L"strict")).RemoveTreeStrictly(), 3u);
    EXPECT_EQ(Directory(sandbox.Path(L"strict")).RemoveTreeStrictly(), 0u) << "now missing";
    const Unremovable unremovable(sandbox);
    EXPECT_THROW(Directory(unremovable.Path()).RemoveTreeStrictly(), FileError);
}

TEST(Directory, ListsAndInspectsEntries) {
    Sandbox sandbox;
    WriteTextFile(sandbox.Path(L"folder/file.txt"), "f");
    std::filesystem::create_directories(ToFsPath(sandbox.Path(L"folder/sub")));

    std::vector<std::wstring> names = Directory(sandbox.Path(L"folder")).ListNames();
    // The order of ListNames is not fixed, so the names are sorted before comparing.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"file.txt", L"sub"}));
    // The same folder as RemoveFileName gives it, with its trailing separator.
    names = Directory(sandbox.Path(L"folder/file.txt")).RemoveFileName().ListNames();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"file.txt", L"sub"}));
    // Listing a missing folder throws, whereas GetType below reports a missing entry as an
    // ordinary answer.
    EXPECT_THROW(Directory(sandbox.Path(L"missing")).ListNames(), FileError);

    EXPECT_EQ(Directory(sandbox.Path(L"folder/sub")).GetType(), EntryType::Directory);
    EXPECT_EQ(Directory(sandbox.Path(L"folder/file.txt")).GetType(), EntryType::Other);
    EXPECT_EQ(Directory(sandbox.Path(L"folder/gone")).GetType(), EntryType::Missing);
    if (CreateFolderLink(sandbox.Path(L"folder/sub"), sandbox.Path(L"folder/link"))) {
        EXPECT_EQ(Directory(sandbox.Path(L"folder/link")).GetType(), EntryType::Directory)
            << "links are followed";
    }
}

} // namespace
