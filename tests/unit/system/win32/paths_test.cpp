/*
 * Checks that a path counts as absolute when it starts with a drive and a separator or with two
 * backslashes, and that joining and cutting accept either separator.
 */
#include <gtest/gtest.h>

#include "system/directory.h"

namespace {

TEST(WindowsPaths, KnowDrivesSharesAndBothSeparators) {
    struct Case {
        const char* name;
        std::wstring path;
        bool absolute;
    };
    const Case cases[] = {
        {"drive", L"C:\\Program Files", true},    {"drive, forward slash", L"d:/data", true},
        {"share", L"\\\\server\\share\\x", true}, {"extended", L"\\\\?\\C:\\x", true},
        {"drive-relative", L"C:x", false},        {"root of current drive", L"\\x", false},
        {"relative", L"Pellamor", false},         {"empty", L"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Directory::IsAbsolute(c.path), c.absolute) << c.name;
    }
    EXPECT_EQ(Directory(L"C:/a/").Join(L"b").Path(), L"C:/a/b");
    // An absolute argument replaces the base instead of being appended to it.
    EXPECT_EQ(Directory(L"C:\\a").Join(L"D:\\b").Path(), L"D:\\b");
    EXPECT_EQ(Directory(L"C:\\a/b.exe").RemoveFileName().Path(), L"C:\\a/");
}

} // namespace
