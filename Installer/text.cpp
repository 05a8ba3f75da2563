/*
 * Converts text between wchar_t strings, UTF-16 and UTF-8, with wchar_t of 16 or 32 bits.
 * Utf16FromWide and WideToUtf8 encode the code points that ForEachCodePoint hands them;
 * WideFromUtf16 and Utf8ToWide build the wide string themselves. No function reports bad input: it
 * is carried on as a lone surrogate or replaced by U+FFFD, and the conversion goes on.
 */
#include "Installer/text.h"

#include <cstdint>

namespace {

constexpr bool kWideIs16Bit = sizeof(wchar_t) == 2;

bool IsHighSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char32_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Code points of a wide string, joining surrogate pairs where wchar_t is 16 bits.
template <typename Visit>
void ForEachCodePoint(std::wstring_view text, Visit visit) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Where wchar_t is 16 bits, the mask removes any sign extension from the cast.
        char32_t c = static_cast<char32_t>(text[i]) & (kWideIs16Bit ? 0xFFFFu : 0xFFFFFFFFu);
        if (kWideIs16Bit && IsHighSurrogate(c) && i + 1 < text.size()) {
            const char32_t low = static_cast<char32_t>(text[i + 1]) & 0xFFFFu;
            if (IsLowSurrogate(low)) {
                // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. A high surrogate without a
                // low one after it is visited as it is.
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        visit(c);
    }
}

void AppendCodePoint(std::wstring& out, char32_t c) {
    if (kWideIs16Bit && c >= 0x10000) {
        // The reverse split: 0x1F600 less 0x10000 is 0xF600, whose upper bits give D83D and lower
        // ten bits DE00.
        out += static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
        out += static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
        out += static_cast<wchar_t>(c);
    }
}

} // namespace

std::wstring WideFromUtf16(std::u16string_view text) {
    std::wstring out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // With a 16-bit wchar_t, pairs are copied unit by unit and need no joining.
        if (!kWideIs16Bit && IsHighSurrogate(c) && i + 1 < text.size() &&
            IsLowSurrogate(text[i + 1])) {
            c = 0x10000 + ((c - 0xD800) << 10) + (char32_t{text[i + 1]} - 0xDC00);
            ++i;
        }
        out += static_cast<wchar_t>(c);
    }
    return out;
}

std::u16string Utf16FromWide(std::wstring_view text) {
    std::u16string out;
    out.reserve(text.size());
    ForEachCodePoint(text, [&](char32_t c) {
        if (c >= 0x10000 && c <= 0x10FFFF) {
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            // Lone surrogates pass through unchanged; values above U+10FFFF, possible only with a
            // 32-bit wchar_t, have no UTF-16 form.
            out += static_cast<char16_t>(c > 0x10FFFF ? 0xFFFD : c);
        }
    });
    return out;
}

std::string WideToUtf8(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    ForEachCodePoint(text, [&](char32_t c) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c >= 0xDC80 && c <= 0xDCFF) {
            // U+DCE9 gives back the single byte E9. This case must come before the three-byte one,
            // which would turn U+DC80 into ED B2 80.
            out += static_cast<char>(c - 0xDC00);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c <= 0x10FFFF) {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            // These three bytes are U+FFFD in UTF-8.
            out += "\xEF\xBF\xBD";
        }
    });
    return out;
}

std::wstring Utf8ToWide(std::string_view text) {
    std::wstring out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<std::uint8_t>(text[i]);
        std::size_t length = 0;
        char32_t c = 0;
        // The smallest code point that needs the sequence's length; anything below it is an
        // overlong form.
        char32_t minimum = 0;
        if (lead < 0x80) {
            out += static_cast<wchar_t>(lead);
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, c = lead & 0x1Fu, minimum = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, c = lead & 0x0Fu, minimum = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, c = lead & 0x07u, minimum = 0x10000;
        }
        // A byte that cannot start a sequence leaves length at 0. The size check rejects a cut-off
        // sequence before the loop could read past the end.
        bool valid = length > 0 && i + length <= text.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<std::uint8_t>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3Fu);
        }
        // E0 80 AF decodes to 0x2F, below the minimum of 0x800, and is refused. Encoded surrogates
        // are refused as well, which keeps U+DC80..U+DCFF free for the bytes marked below.
        valid = valid && c >= minimum && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
        if (valid) {
            AppendCodePoint(out, c);
            i += length;
        } else {
            // Only the lead byte is consumed, and decoding resumes at the next one: E9 41 gives
            // U+DCE9 and then "A".
            out += static_cast<wchar_t>(0xDC00 + lead);
            ++i;
        }
    }
    return out;
}
