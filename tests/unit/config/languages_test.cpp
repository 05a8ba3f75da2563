/*
 * Checks the language table against the list of catalog languages: the codes of the table are
 * gathered in a set, which shows up repeated codes and then answers whether each catalog language
 * has a row.
 */
#include <gtest/gtest.h>

#include <set>

#include "config/languages.h"

namespace {

TEST(Languages, EveryCatalogLanguageHasOneRowInTheTable) {
    ASSERT_EQ(catalogLanguages.size(), 19u);
    EXPECT_EQ(catalogLanguages.front(), L"en");
    ASSERT_EQ(languageTable.size(), 23u);
    std::set<std::wstring> codes;
    for (const LanguageEntry& entry : languageTable) {
        EXPECT_TRUE(codes.insert(entry.code).second) << "twice: " << entry.code;
        EXPECT_EQ(entry.code.size(), 2u) << entry.code;
    }
    for (const std::wstring& code : catalogLanguages) {
        EXPECT_TRUE(codes.contains(code)) << "no row: " << code;
    }
    for (const wchar_t* code : {L"be", L"ko", L"kk", L"sk"}) {
        EXPECT_TRUE(codes.contains(code)) << code;
    }
}

} // namespace
