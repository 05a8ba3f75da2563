/*
 * Pins the path rules of Directory on POSIX, where a path is absolute by its leading slash and a
 * backslash belongs to the name around it.
 */
#include <gtest/gtest.h>

#include "system/directory.h"

namespace {

TEST(PosixPaths, OnlyTheSlashSeparates) {
    struct Case {
        const char* name;
        std::wstring path;
        bool absolute;
    };
    const Case cases[] = {
        {"rooted", L"/opt/Pellamor", true},
        {"relative", L"opt/Pellamor", false},
        {"drive letters mean nothing", L"C:\\x", false},
        {"empty", L"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Directory::IsAbsolute(c.path), c.absolute) << c.name;
    }
    EXPECT_EQ(Directory(L"/a\\").Join(L"b").Path(), L"/a\\/b") << "a backslash is a name character";
    // The cut falls after the last slash, so b\c is removed as one name.
    EXPECT_EQ(Directory(L"/a/b\\c").RemoveFileName().Path(), L"/a/");
}

} // namespace
