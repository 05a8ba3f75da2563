#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cwctype>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "config/languages.h"
#include "system/resources.h"

namespace {

std::uint32_t BigEndian(std::span<const unsigned char> bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
           std::uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

// Every image is a PNG of its exact size with 8-bit RGBA pixels, found by its name in any case.
TEST(EmbeddedImages, SizeAndAlpha) {
    struct Case {
        const wchar_t* name;
        std::uint32_t width;
        std::uint32_t height;
    };
    const Case cases[] = {
        {L"ProductLogo", 114, 114}, {L"ProductLogoMini", 50, 50},
        {L"CloseBtn", 10, 10},      {L"MinimizeBtn", 12, 2},
        {L"DropArrow", 14, 9},      {L"CheckBox", 14, 11},
        {L"BackArrow", 7, 11},      {L"Dash", 16, 16},
    };
    const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    for (const Case& c : cases) {
        const auto png = FindEmbeddedResource(L"RCDATA", c.name);
        ASSERT_GE(png.size(), 33u) << c.name;
        EXPECT_TRUE(std::equal(std::begin(signature), std::end(signature), png.begin())) << c.name;
        // The first chunk is IHDR: width, height, bit depth, colour type (6 = RGBA).
        EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR") << c.name;
        EXPECT_EQ(BigEndian(png, 16), c.width) << c.name;
        EXPECT_EQ(BigEndian(png, 20), c.height) << c.name;
        EXPECT_EQ(png[24], 8) << c.name;
        EXPECT_EQ(png[25], 6) << c.name;

        std::wstring lower = c.name;
        for (wchar_t& ch : lower) {
            ch = static_cast<wchar_t>(std::towlower(ch));
        }
        EXPECT_EQ(FindEmbeddedResource(L"rcdata", lower).data(), png.data()) << c.name;
    }
}

TEST(EmbeddedImages, UnknownNamesAndTypesFindNothing) {
    EXPECT_TRUE(FindEmbeddedResource(L"RCDATA", L"NoSuchImage").empty());
    EXPECT_TRUE(FindEmbeddedResource(L"MOFILE", L"ProductLogo").empty());
    EXPECT_TRUE(FindEmbeddedResource(L"RCDATA", L"").empty());
}

/// The translation of id in a compiled gettext catalog (little-endian, as msgfmt writes it
/// here), or nothing when the catalog lacks it or is damaged.
std::optional<std::string> Lookup(std::span<const unsigned char> mo, std::string_view id) {
    const auto word = [&](std::size_t at) {
        return std::uint32_t{mo[at]} | std::uint32_t{mo[at + 1]} << 8 |
               std::uint32_t{mo[at + 2]} << 16 | std::uint32_t{mo[at + 3]} << 24;
    };
    if (mo.size() < 20 || word(0) != 0x950412deu) {
        return std::nullopt;
    }
    const auto text = [&](std::uint32_t table, std::uint32_t index) -> std::optional<std::string> {
        const std::size_t entry = table + 8 * std::size_t{index};
        if (entry + 8 > mo.size() || word(entry + 4) + std::size_t{word(entry)} > mo.size()) {
            return std::nullopt;
        }
        return std::string(mo.begin() + word(entry + 4),
                           mo.begin() + word(entry + 4) + word(entry));
    };
    for (std::uint32_t i = 0; i < word(8); ++i) {
        if (text(word(12), i) == id) {
            return text(word(16), i);
        }
    }
    return std::nullopt;
}

// Every catalog is a resource of this executable, is the right language's and translates a
// known identifier (English holds only the product texts). The toolkit's loader reads the same
// resources; its own tests need the toolkit.
TEST(EmbeddedCatalogs, EveryLanguageHasItsCatalog) {
    for (const std::wstring& code : catalogLanguages) {
        std::wstring upper;
        std::string narrow;
        for (wchar_t c : code) {
            upper += static_cast<wchar_t>(std::towupper(c));
            narrow += static_cast<char>(c);
        }
        const auto mo = FindEmbeddedResource(L"MOFILE", L"PELLAMOR_" + upper);
        const auto header = Lookup(mo, "");
        ASSERT_TRUE(header) << narrow;
        EXPECT_NE(header->find("Language: " + narrow + "\n"), std::string::npos) << narrow;
        EXPECT_NE(header->find("charset=UTF-8"), std::string::npos) << narrow;
        const auto uninstall = Lookup(mo, "Uninstall");
        const auto feature = Lookup(mo, "Update old drivers");
        ASSERT_TRUE(feature) << narrow;
        if (code == L"en") {
            EXPECT_FALSE(uninstall);
            EXPECT_EQ(*feature, "Update old drivers");
        } else {
            ASSERT_TRUE(uninstall) << narrow;
            EXPECT_NE(*uninstall, "Uninstall") << narrow;
            EXPECT_NE(*feature, "Update old drivers") << narrow;
        }
    }
}

} // namespace
