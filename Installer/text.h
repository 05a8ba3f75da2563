#pragma once

#include <string>
#include <string_view>

/// Wide string from UTF-16 code units: a copy where wchar_t has 16 bits; where it has 32,
/// surrogate pairs become one character and unpaired surrogates are kept as they are.
std::wstring WideFromUtf16(std::u16string_view text);

/// UTF-16 code units of a wide string (the reverse of WideFromUtf16).
std::u16string Utf16FromWide(std::wstring_view text);

/// UTF-8 bytes of a wide string. Characters U+DC80..U+DCFF stand for the undecodable bytes
/// 0x80..0xFF that Utf8ToWide met, so that a byte name survives the round trip.
std::string WideToUtf8(std::wstring_view text);

/// Wide string from UTF-8; every byte that is not part of a valid sequence becomes
/// U+DC80..U+DCFF (see WideToUtf8).
std::wstring Utf8ToWide(std::string_view text);
