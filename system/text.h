#pragma once

#include <string>
#include <string_view>

/// UTF-8 encoding of a wide string (UTF-16 where wchar_t has 16 bits, UTF-32 elsewhere).
/// Unpaired surrogates and values outside Unicode become U+FFFD.
std::string ToUtf8(std::wstring_view text);

/// Wide string from UTF-8. Malformed sequences (overlong forms, surrogates, truncated or
/// stray bytes, values above U+10FFFF) become one U+FFFD each.
std::wstring FromUtf8(std::string_view text);

/// text as it may be shown on one line: control characters become '?'.
std::wstring OnOneLine(std::wstring text);
