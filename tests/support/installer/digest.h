#pragma once

// The SHA-1 digest of a text as the driver installer's requests carry it: 40 upper-case
// hexadecimal digits, as a wide string.

#include <string>
#include <string_view>

#include "Installer/sha1.h"

inline std::wstring DigestOf(std::string_view content) {
    SHA1 sha1;
    sha1.Update(content.data(), content.size());
    const std::string text = FormatDigest(sha1.Finish());
    return {text.begin(), text.end()};
}
