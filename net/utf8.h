#pragma once

#include <string>

namespace wnet {

/// UTF-8 bytes of a wide string; empty for empty input or on failure.
std::string to_utf8(const std::wstring& text);

/// Wide string from UTF-8 bytes; empty for empty input or on failure.
std::wstring from_utf8(const std::string& text);

} // namespace wnet
