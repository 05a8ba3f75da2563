/*
 * Looks up embedded images by type and name and checks the raw bytes of their PNG headers, without
 * decoding any pixels. One test walks a table of names and sizes and reads the header fields at
 * fixed offsets; the other makes lookups that must come back empty.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cwctype>
#include <span>
#include <string>

#include "system/resources.h"

namespace {

// PNG stores integers with the most significant byte first: 00 00 00 72 gives 0x72 = 114. The
// caller makes sure that at + 3 lies inside the span.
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
        // The signature (8 bytes) and the whole IHDR chunk (4 length, 4 type, 13 data, 4 checksum)
        // make 33. A shorter result ends the test here, before the fixed offsets below read past
        // it.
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
        // Equal pointers show that both spellings reach the same bytes, not a copy.
        EXPECT_EQ(FindEmbeddedResource(L"rcdata", lower).data(), png.data()) << c.name;
    }
}

TEST(EmbeddedImages, UnknownNamesAndTypesFindNothing) {
    EXPECT_TRUE(FindEmbeddedResource(L"RCDATA", L"NoSuchImage").empty());
    // This name exists under RCDATA, so the type must count too.
    EXPECT_TRUE(FindEmbeddedResource(L"MOFILE", L"ProductLogo").empty());
    EXPECT_TRUE(FindEmbeddedResource(L"RCDATA", L"").empty());
}

} // namespace
