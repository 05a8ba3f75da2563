/*
 * Checks ToUtf8 and FromUtf8 against known byte sequences, in a sweep over the code points, and
 * with malformed input on both sides. Wide builds the wide strings from code points, so the same
 * tables serve a wchar_t of two or four bytes.
 */
#include <gtest/gtest.h>

#include "system/text.h"

namespace {

// Builds a wide string from code points, as UTF-16 or UTF-32 depending on wchar_t.
std::wstring Wide(std::initializer_list<char32_t> codePoints) {
    std::wstring out;
    for (char32_t c : codePoints) {
        if (sizeof(wchar_t) == 2 && c >= 0x10000) {
            // Splits the value into a surrogate pair. For 0x1F600 the remainder is 0xF600; its
            // upper bits 0x3D give 0xD83D and its lower ten bits 0x200 give 0xDE00.
            out += static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<wchar_t>(c);
        }
    }
    return out;
}

TEST(TextConversion, RoundTripsEveryPlane) {
    struct Case {
        const char* name;
        std::wstring wide;
        std::string utf8;
    };
    // The values sit at the edges of each length: 0x7FF is the last with two bytes, 0x800 the
    // first with three, 0x10000 the first with four and 0x10FFFF the last of all.
    const Case cases[] = {
        {"empty", L"", ""},
        {"ascii", L"Pellamor", "Pellamor"},
        {"nul inside", std::wstring(L"a\0b", 3), std::string("a\0b", 3)},
        {"two bytes", Wide({0xE9, 0x7FF}), "\xC3\xA9\xDF\xBF"},
        {"three bytes", Wide({0x800, 0x6C49, 0xFFFD, 0xFFFF}),
         "\xE0\xA0\x80\xE6\xB1\x89\xEF\xBF\xBD\xEF\xBF\xBF"},
        {"outside the BMP", Wide({0x1F600, 0x10000, 0x10FFFF}),
         "\xF0\x9F\x98\x80\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"},
        {"mixed", Wide({'C', ':', '\\', 0x65E5, 0x1D11E, 'x'}),
         "C:\\\xE6\x97\xA5\xF0\x9D\x84\x9Ex"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToUtf8(c.wide), c.utf8) << c.name;
        EXPECT_EQ(FromUtf8(c.utf8), c.wide) << c.name;
    }
}

TEST(TextConversion, EveryCodePointRoundTrips) {
    // Steps by one up to 0x11000, past the change to four bytes at 0x10000, then by 97 to keep the
    // sweep short.
    for (char32_t c = 1; c <= 0x10FFFF; c += (c < 0x11000 ? 1 : 97)) {
        // Surrogates have no UTF-8 form of their own and would come back as replacement
        // characters.
        if (c >= 0xD800 && c <= 0xDFFF) {
            continue;
        }
        const std::wstring wide = Wide({c});
        ASSERT_EQ(FromUtf8(ToUtf8(wide)), wide) << static_cast<unsigned>(c);
    }
}

TEST(TextConversion, InvalidUtf8BecomesReplacementCharacters) {
    const std::wstring r = Wide({0xFFFD});
    struct Case {
        const char* name;
        std::string utf8;
        std::wstring wide;
    };
    // A malformed sequence gives one replacement as a whole, so C0 AF yields one, while F8 and FF
    // cannot begin a sequence and yield one each. Text after a broken sequence is kept: E6
    // followed by z still gives the z.
    const Case cases[] = {
        {"stray continuation", "a\x80z", L"a" + r + L"z"},
        {"truncated at end", "a\xE6\xB1", L"a" + r},
        {"truncated before ascii", "\xE6z", r + L"z"},
        {"overlong slash", "\xC0\xAF", r},
        {"overlong three bytes", "\xE0\x80\xAF", r},
        {"encoded surrogate", "\xED\xA0\x80", r},
        {"above U+10FFFF", "\xF4\x90\x80\x80", r},
        {"invalid lead bytes", "\xF8\xFF", r + r},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FromUtf8(c.utf8), c.wide) << c.name;
    }
}

TEST(TextConversion, InvalidWideInputBecomesReplacementCharacters) {
    std::wstring lone;
    lone += static_cast<wchar_t>(0xD800);
    // The x keeps the two halves apart; side by side they would form a valid pair.
    lone += L'x';
    lone += static_cast<wchar_t>(0xDC00);
    EXPECT_EQ(ToUtf8(lone), "\xEF\xBF\xBDx\xEF\xBF\xBD");
    // 0x110000 is one past the last code point. A two-byte wchar_t cannot hold it and the cast
    // would leave 0.
    if constexpr (sizeof(wchar_t) == 4) {
        std::wstring big(1, static_cast<wchar_t>(0x110000));
        EXPECT_EQ(ToUtf8(big), "\xEF\xBF\xBD");
    }
}

} // namespace
