#pragma once

#include <string_view>

namespace wnet::http::details {

/// The five parts of a URI text; an absent part is empty.
struct uri_parts {
    std::wstring_view scheme;
    std::wstring_view authority;
    std::wstring_view path;
    std::wstring_view query;
    std::wstring_view fragment;
};

/// Splits `text` as the expression of RFC 3986 appendix B does (groups 2, 4, 5, 7 and 9);
/// false when that expression would not match the whole text.
bool split_uri(std::wstring_view text, uri_parts& parts);

} // namespace wnet::http::details
