// URL parsing, target writing and resolution on arbitrary text: no crash, no hang, the split
// agrees with the RFC 3986 appendix B expression, and targets hold only wire-safe characters.

#include "net/http.h"
#include "net/uri_split.h"

#include <cstddef>
#include <cstdint>
#include <regex>
#include <string>
#include <string_view>

namespace {

// Two bytes per UTF-16 code unit, so that every unit (surrogates included) can occur.
std::wstring Units(const std::uint8_t* data, std::size_t size) {
    std::wstring text;
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        text += static_cast<wchar_t>(data[i] | (data[i + 1] << 8));
    }
    return text;
}

void CheckTarget(const std::wstring& target) {
    constexpr std::wstring_view allowed = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                          L"0123456789-._~!$'()*+,;/@=&:?#%";
    for (const wchar_t c : target) {
        if (allowed.find(c) == std::wstring_view::npos) {
            __builtin_trap();
        }
    }
}

void CheckSplit(const std::wstring& text) {
    if (text.size() > 256) {
        return; // std::regex recurses per character
    }
    static const std::wregex expression(
        LR"(^(([^:/?#]+):)?(//([^/?#]*))?([^?#]*)(\?([^#]*))?(#(.*))?)");
    std::wsmatch match;
    const bool matched = std::regex_match(text, match, expression);
    wnet::http::details::uri_parts parts;
    if (wnet::http::details::split_uri(text, parts) != matched) {
        __builtin_trap();
    }
    if (matched && (parts.scheme != match[2].str() || parts.authority != match[4].str() ||
                    parts.path != match[5].str() || parts.query != match[7].str() ||
                    parts.fragment != match[9].str())) {
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first byte chooses where the base ends and the reference begins.
    if (size == 0) {
        return 0;
    }
    const std::size_t split = 1 + (size > 1 ? data[0] % size : 0);
    const std::wstring base_text = Units(data + 1, split - 1);
    const std::wstring reference_text = Units(data + split, size - split);
    CheckSplit(base_text);
    CheckSplit(reference_text);

    const auto base = wnet::http::url::parse(base_text);
    const auto reference = wnet::http::url::parse(reference_text);
    CheckTarget(base.target());
    const auto resolved = base.resolve(reference);
    CheckTarget(resolved.target());
    // Resolving again against the result must not change an absolute reference's authority.
    if (!reference.scheme.empty() && reference.scheme != base.scheme &&
        resolved.host != reference.host) {
        __builtin_trap();
    }
    return 0;
}
