/*
 * Forwards both conversions unchanged to ToUtf8 and FromUtf8.
 */
#include "net/utf8.h"

#include "system/text.h"

namespace wnet {

std::string to_utf8(const std::wstring& text) {
    return ToUtf8(text);
}

std::wstring from_utf8(const std::string& text) {
    return FromUtf8(text);
}

} // namespace wnet
