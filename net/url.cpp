/*
 * Turns address text into url values and back, and resolves references against a base. Parsing
 * first cuts the raw text at its delimiters and only then decodes the percent escapes, so the
 * fields hold plain text. target() does the reverse, escaping path, query and fragment again.
 * resolve() works on parsed values alone and treats an empty field as an absent one. No function
 * here reports an error in detail: text that cannot be split gives a url with empty fields.
 */
#include "net/http.h"
#include "net/uri_split.h"
#include "net/utf8.h"

#include <algorithm>
#include <string_view>

namespace wnet::http {
namespace {

// Gives -1 for a character that is not a hexadecimal digit; percent_decode relies on the sign to
// tell.
int hex_digit(wchar_t c) {
    if (c >= L'0' && c <= L'9') {
        return c - L'0';
    }
    if (c >= L'a' && c <= L'f') {
        return c - L'a' + 10;
    }
    if (c >= L'A' && c <= L'F') {
        return c - L'A' + 10;
    }
    return -1;
}

// Decodes %XX escapes. Each character is taken as one byte and the bytes are read as UTF-8,
// so a text with escapes must be ASCII apart from them to survive unchanged.
std::wstring percent_decode(std::wstring_view text) {
    // Text without escapes skips the byte conversion below, so its non-ASCII characters survive.
    if (text.find(L'%') == std::wstring_view::npos) {
        return std::wstring(text);
    }
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != L'%') {
            bytes += static_cast<char>(text[i]);
            continue;
        }
        // In "a%4" the escape at index 1 would need index 3, which is the size, so the result is
        // "a".
        if (i + 2 >= text.size()) {
            break; // escape cut short by the end of the text
        }
        const int high = hex_digit(text[i + 1]);
        const int low = hex_digit(text[i + 2]);
        // "%41" gives "A" and "%4G" gives the byte 4. With a bad first digit, as in "%G1", no byte
        // is added, yet all three characters are consumed.
        if (high >= 0) {
            // Like reading two characters as a hexadecimal number: leading digits count.
            bytes += static_cast<char>(low >= 0 ? high * 16 + low : high);
        }
        i += 2;
    }
    return from_utf8(bytes);
}

// Selects the extra characters that kept() leaves unescaped; fragments are encoded with the query
// set.
enum class component { path, query };

// The query set leaves out "&" and "=", because target() writes them as separators: a value "a&b"
// has to become "a%26b". The path set leaves out "?", which would otherwise start a query.
bool kept(unsigned char byte, component part) {
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
        (byte >= '0' && byte <= '9')) {
        return true;
    }
    constexpr std::string_view everywhere = "-._~!$'()*+,;";
    constexpr std::string_view path_extra = "/@=&";
    constexpr std::string_view query_extra = ":@/?";
    const char c = static_cast<char>(byte);
    if (everywhere.find(c) != std::string_view::npos) {
        return true;
    }
    const std::string_view extra = part == component::path ? path_extra : query_extra;
    return extra.find(c) != std::string_view::npos;
}

// Expects decoded text, since "%" itself is escaped: a text that already holds "%20" would come
// out as "%2520". Characters outside ASCII are escaped per UTF-8 byte, so U+00E9 becomes "%C3%A9".
void percent_encode(std::wstring& out, const std::wstring& text, component part) {
    static constexpr char digits[] = "0123456789ABCDEF";
    for (const char c : to_utf8(text)) {
        const auto byte = static_cast<unsigned char>(c);
        if (kept(byte, part)) {
            out += static_cast<wchar_t>(byte);
        } else {
            out += L'%';
            out += static_cast<wchar_t>(digits[byte >> 4]);
            out += static_cast<wchar_t>(digits[byte & 0x0F]);
        }
    }
}

// User information is cut off before the port is looked for, so the colon in "user:pw@host:81"
// does not count as the port separator.
void parse_authority(url& result, std::wstring_view authority) {
    if (const auto at = authority.find(L'@'); at != std::wstring_view::npos) {
        result.userinfo = percent_decode(authority.substr(0, at));
        authority.remove_prefix(at + 1);
    }
    std::wstring_view host = authority;
    if (const auto colon = authority.find(L':'); colon != std::wstring_view::npos) {
        const std::wstring_view rest = authority.substr(colon + 1);
        // Without a digit after the colon there is no port, and the colon stays in the host:
        // "host:abc" is kept whole.
        if (!rest.empty() && rest.front() >= L'0' && rest.front() <= L'9') {
            // Ports above 65535 are not checked; they wrap like the 16-bit field does.
            std::uint16_t port = 0;
            // Reading stops at the first non-digit, so "80x" gives 80. As an example of the
            // wrapping, 65616 becomes 80.
            for (std::size_t i = 0; i < rest.size() && rest[i] >= L'0' && rest[i] <= L'9'; ++i) {
                port =
                    static_cast<std::uint16_t>(port * 10u + static_cast<unsigned>(rest[i] - L'0'));
            }
            result.port = port;
            host = authority.substr(0, colon);
        }
    }
    result.host = percent_decode(host);
}

// Pairs are separated before decoding, so an escaped "&" stays data: "a=1%262" stores "1&2" under
// "a". A further "=" belongs to the value, as in "a=b=c", which stores "b=c".
void parse_query(url& result, std::wstring_view text) {
    std::wstring key;
    std::wstring value;
    bool in_value = false;
    const auto store = [&] {
        // Skips the empty rest after a closing "&" and an empty query, but keeps "=x", which has
        // an empty key and a value.
        if (in_value || !key.empty()) {
            result.query.emplace(percent_decode(key), percent_decode(value));
        }
        key.clear();
        value.clear();
        in_value = false;
    };
    for (const wchar_t c : text) {
        if (!in_value) {
            if (c == L'=') {
                in_value = true;
            } else {
                key += c;
            }
        } else if (c == L'&') {
            store();
        } else {
            value += c;
        }
    }
    store();
}

// RFC 3986 section 5.2.4.
std::wstring remove_dot_segments(std::wstring input) {
    // The view moves through input, which is never changed, so it stays valid. For "/a/b/../c" the
    // output grows to "/a/b", drops back to "/a" at "/../" and ends as "/a/c".
    std::wstring output;
    std::wstring_view in = input;
    const auto starts = [&](std::wstring_view prefix) {
        return in.substr(0, prefix.size()) == prefix;
    };
    while (!in.empty()) {
        if (starts(L"../")) {
            in.remove_prefix(3);
        } else if (starts(L"./")) {
            in.remove_prefix(2);
        } else if (starts(L"/./")) {
            // Two characters go, not three: the second "/" must stay to begin the next segment.
            in.remove_prefix(2);
        } else if (in == L"/.") {
            in = L"/";
        } else if (starts(L"/../") || in == L"/..") {
            // A final "/.." leaves a "/" behind, so "/a/.." becomes "/" and not an empty path.
            if (in == L"/..") {
                in = L"/";
            } else {
                in.remove_prefix(3);
            }
            // Drops the last segment together with its slash. With nothing left to drop the output
            // is simply empty, so "/../a" gives "/a" and cannot climb above the root.
            const auto last = output.rfind(L'/');
            output.erase(last == std::wstring::npos ? 0 : last);
        } else if (in == L"." || in == L"..") {
            in = {};
        } else {
            // Move the first segment (with its leading "/", if any) to the output.
            const auto next = in.find(L'/', 1);
            // The search for the next slash started at index 1, so at least one character is moved
            // in each round and the loop must end.
            const auto length = next == std::wstring_view::npos ? in.size() : next;
            output.append(in.substr(0, length));
            in.remove_prefix(length);
        }
    }
    return output;
}

// Replaces what follows the last slash of the base path: "/a/b" with "c" gives "/a/c". A base with
// a host but no path counts as "/".
std::wstring merge(const url& base, const std::wstring& reference_path) {
    if (!base.host.empty() && base.path.empty()) {
        return L"/" + reference_path;
    }
    const auto slash = base.path.rfind(L'/');
    if (slash == std::wstring::npos) {
        return reference_path;
    }
    return base.path.substr(0, slash + 1) + reference_path;
}

} // namespace

// The parts of a URI as the expression of RFC 3986 appendix B,
// ^(([^:/?#]+):)?(//([^/?#]*))?([^?#]*)(\?([^#]*))?(#(.*))?, splits them (groups 2, 4, 5, 7
// and 9). Written out by hand because std::regex recurses once per character and overflows the
// stack on long addresses. An absent group is empty.
namespace {

// ECMAScript's "." matches anything but these, so a fragment holding one fails the match.
bool is_line_terminator(wchar_t c) {
    return c == L'\n' || c == L'\r' || c == 0x2028 || c == 0x2029;
}

} // namespace

// Writes only the parts it finds, so the caller must pass an empty uri_parts. Line terminators in
// the fragment are the one reason for a false result, and the other parts are already filled by
// then.
bool details::split_uri(std::wstring_view text, uri_parts& parts) {
    const auto scheme_end = text.find_first_of(L":/?#");
    // The colon must be the first delimiter and have text before it: "a/b:c" and ":x" have no
    // scheme and are read as paths.
    if (scheme_end != std::wstring_view::npos && scheme_end > 0 && text[scheme_end] == L':') {
        parts.scheme = text.substr(0, scheme_end);
        text.remove_prefix(scheme_end + 1);
    }
    if (text.substr(0, 2) == L"//") {
        text.remove_prefix(2);
        // A failed search returns npos, the largest value, so the minimum turns it into the end of
        // the text.
        const auto end = std::min(text.find_first_of(L"/?#"), text.size());
        parts.authority = text.substr(0, end);
        text.remove_prefix(end);
    }
    const auto path_end = std::min(text.find_first_of(L"?#"), text.size());
    parts.path = text.substr(0, path_end);
    text.remove_prefix(path_end);
    if (!text.empty() && text.front() == L'?') {
        // The "?" is still in front here and is counted in end: for "?x=1#f" end is 4, and the
        // three characters after the "?" are the query.
        const auto end = std::min(text.find(L'#'), text.size());
        parts.query = text.substr(1, end - 1);
        text.remove_prefix(end);
    }
    if (!text.empty()) { // text.front() is '#'
        parts.fragment = text.substr(1);
        for (const wchar_t c : parts.fragment) {
            if (is_line_terminator(c)) {
                return false;
            }
        }
    }
    return true;
}

// An escaped delimiter does not split the text: "/a%3Fb" gives the path "/a?b", which target()
// writes as "/a%3Fb" again.
url url::parse(const std::wstring& text) {
    url result;
    details::uri_parts parts;
    if (!details::split_uri(text, parts)) {
        return result; // the whole text does not match: every field stays empty
    }
    result.scheme = std::wstring(parts.scheme);
    parse_authority(result, parts.authority);
    result.path = percent_decode(parts.path);
    parse_query(result, parts.query);
    result.fragment = percent_decode(parts.fragment);
    return result;
}

std::wstring url::target() const {
    std::wstring out;
    if (!path.empty()) {
        percent_encode(out, path, component::path);
    }
    if (!query.empty()) {
        out += L'?';
        bool first = true;
        for (const auto& [key, value] : query) {
            if (!first) {
                out += L'&';
            }
            first = false;
            percent_encode(out, key, component::query);
            // A key with an empty value is written without "=", so "a=" and "a" produce the same
            // target.
            if (!value.empty()) {
                out += L'=';
                percent_encode(out, value, component::query);
            }
        }
    }
    if (!fragment.empty()) {
        out += L'#';
        percent_encode(out, fragment, component::query);
    }
    return out;
}

url url::resolve(const url& reference) const {
    url result;
    // A reference that repeats the base's scheme is handled like one without a scheme, so its host
    // decides what is taken over.
    const bool has_scheme = !reference.scheme.empty() && reference.scheme != scheme;
    // User information, host and port move as one unit, so the base's port or credentials never
    // end up with another host.
    const auto take_authority = [&](const url& from) {
        result.userinfo = from.userinfo;
        result.host = from.host;
        result.port = from.port;
    };
    if (has_scheme) {
        result.scheme = reference.scheme;
        take_authority(reference);
        result.path = remove_dot_segments(reference.path);
        result.query = reference.query;
    } else {
        result.scheme = scheme;
        if (!reference.host.empty()) {
            take_authority(reference);
            result.path = remove_dot_segments(reference.path);
            result.query = reference.query;
        } else {
            take_authority(*this);
            if (reference.path.empty()) {
                result.path = path;
                result.query = reference.query.empty() ? query : reference.query;
            } else {
                result.path = reference.path.front() == L'/'
                                  ? remove_dot_segments(reference.path)
                                  : remove_dot_segments(merge(*this, reference.path));
                result.query = reference.query;
            }
        }
    }
    result.fragment = reference.fragment;
    return result;
}

} // namespace wnet::http
