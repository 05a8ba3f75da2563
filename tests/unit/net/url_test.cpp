/*
 * Checks the URL type along its whole path: text is split and decoded into fields, a reference is
 * resolved against a base, and the fields are encoded again into a request target. Parsing and
 * encoding are tested separately against URLs built field by field. The resolution tests go
 * through parsing, resolving and encoding together, so a mistake in any of these can show there.
 * The splitter below the parser is also compared with a regular expression that serves as its
 * definition.
 */
#include "net/http.h"
#include "net/uri_split.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace {

using wnet::http::url;
using Query = std::map<std::wstring, std::wstring>;

// scheme:[//host]target, enough to compare resolved URLs as text.
std::wstring Text(const url& u) {
    // The user information is left out of the text, so a test that cares about it has to look at
    // the field itself.
    std::wstring out;
    if (!u.scheme.empty()) {
        out += u.scheme + L":";
    }
    if (!u.host.empty()) {
        out += L"//" + u.host;
        if (u.port != 0) {
            out += L":" + std::to_wstring(u.port);
        }
    }
    // The target brings the path, query and fragment in encoded form, so expected texts must be
    // encoded as well.
    return out + u.target();
}

url Make(std::wstring scheme, std::wstring host, std::uint16_t port, std::wstring path,
         Query query = {}, std::wstring userinfo = {}, std::wstring fragment = {}) {
    // The fields are set directly and in decoded form, without the parser, so a parsing mistake
    // cannot appear on both sides of a comparison.
    url u;
    u.scheme = std::move(scheme);
    u.host = std::move(host);
    u.port = port;
    u.path = std::move(path);
    u.query = std::move(query);
    u.userinfo = std::move(userinfo);
    u.fragment = std::move(fragment);
    return u;
}

TEST(UrlParse, SplitsAndDecodesEveryPart) {
    struct Case {
        const char* name;
        std::wstring text;
        url expected;
    };
    // Splitting comes before decoding: %26 and %3D in a query end up inside a key or value, while
    // a plain & or = separates. A key runs to the next equals sign even across an ampersand, so
    // a&b=c is one pair; a value ends at the next ampersand, so a=b=c gives a the value b=c. A
    // colon without a digit after it stays in the host. The port is kept in 16 bits, so 65616
    // becomes 65616 - 65536 = 80. Broken escapes do not fail the parse; nothing of g or zz
    // remains.
    const Case cases[] = {
        {"full", L"https://us%40er@ex.com:8443/a%20b/c?x=1&y=%C3%A9#fr%2Fag",
         Make(L"https", L"ex.com", 8443, L"/a b/c", {{L"x", L"1"}, {L"y", L"\u00e9"}}, L"us@er",
              L"fr/ag")},
        {"scheme case kept", L"HTTP://h/p", Make(L"HTTP", L"h", 0, L"/p")},
        {"port not a number", L"http://host:abc/p", Make(L"http", L"host:abc", 0, L"/p")},
        {"empty port", L"http://host:/p", Make(L"http", L"host:", 0, L"/p")},
        {"userinfo and port", L"http://user@host:81", Make(L"http", L"host", 81, L"", {}, L"user")},
        {"only the first @ splits", L"http://a@b@c/", Make(L"http", L"b@c", 0, L"/", {}, L"a")},
        {"digits then text", L"http://h:81abc/", Make(L"http", L"h", 81, L"/")},
        {"port above 65535 wraps", L"http://h:65616/", Make(L"http", L"h", 80, L"/")},
        {"flag without value", L"http://h/?x=1&flag",
         Make(L"http", L"h", 0, L"/", {{L"x", L"1"}, {L"flag", L""}})},
        {"ampersand before equals is a key character", L"http://h/?a&b=c",
         Make(L"http", L"h", 0, L"/", {{L"a&b", L"c"}})},
        {"first value wins", L"http://h/?k=1&k=2", Make(L"http", L"h", 0, L"/", {{L"k", L"1"}})},
        {"equals inside a value", L"http://h/?a=b=c",
         Make(L"http", L"h", 0, L"/", {{L"a", L"b=c"}})},
        {"escaped separators in the query", L"http://h/?a%26b=c%3Dd",
         Make(L"http", L"h", 0, L"/", {{L"a&b", L"c=d"}})},
        {"empty query", L"http://h/p?", Make(L"http", L"h", 0, L"/p")},
        {"trailing ampersand", L"http://h/?a=1&", Make(L"http", L"h", 0, L"/", {{L"a", L"1"}})},
        {"bad escapes", L"/%41%4g%zz%4", Make(L"", L"", 0, L"/A\x04")},
        {"percent at the end", L"/a%", Make(L"", L"", 0, L"/a")},
        {"invalid UTF-8 escape", L"/%E9", Make(L"", L"", 0, L"/\ufffd")},
        {"no escape keeps non-ASCII", L"/\u00e9", Make(L"", L"", 0, L"/\u00e9")},
        {"relative reference", L"../x?q", Make(L"", L"", 0, L"../x", {{L"q", L""}})},
        {"network-path reference", L"//host/p", Make(L"", L"host", 0, L"/p")},
        {"no authority", L"mailto:a@b", Make(L"mailto", L"", 0, L"a@b")},
        {"empty text", L"", url{}},
        {"line feed in the fragment matches nothing", L"http://h/p#a\nb", url{}},
        {"line feed in the path is kept", L"http://h/a\nb", Make(L"http", L"h", 0, L"/a\nb")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Text that cannot be split does not throw but gives an empty URL, as the line feed in a
        // fragment shows. Callers can't tell it from the result of parsing an empty text.
        const url u = url::parse(c.text);
        EXPECT_EQ(u.scheme, c.expected.scheme);
        EXPECT_EQ(u.userinfo, c.expected.userinfo);
        EXPECT_EQ(u.host, c.expected.host);
        EXPECT_EQ(u.port, c.expected.port);
        EXPECT_EQ(u.path, c.expected.path);
        EXPECT_EQ(u.query, c.expected.query);
        EXPECT_EQ(u.fragment, c.expected.fragment);
    }
}

// The hand-written splitter must give the groups of the appendix B expression.
TEST(UrlParse, SplitsLikeTheAppendixBExpression) {
    // The groups used below are the inner ones: 2, 4, 5, 7 and 9 hold the parts without their
    // delimiters, while 1, 3, 6 and 8 include the colon, slashes, question mark or hash.
    const std::wregex expression(LR"(^(([^:/?#]+):)?(//([^/?#]*))?([^?#]*)(\?([^#]*))?(#(.*))?)");
    // These texts put delimiters where they may be misread. In a:b:c//d the scheme ends at the
    // first colon and the rest is path. In a/b:c the slash comes first, so there is no scheme, and
    // in :a the scheme would be empty, so the colon belongs to the path. In ///x the authority is
    // empty and the path is /x. For line breaks in a fragment the expression itself decides
    // whether the text matches.
    const std::wstring texts[] = {
        L"",          L"http://a/b?c#d",
        L"a:",        L":a",
        L"//",        L"///x",
        L"?",         L"#",
        L"a:b:c//d",  L"a/b:c",
        L"a?b:c",     L"h://x?y?z#w#v",
        L"x#\r",      L"x#\u2028",
        L"x?\n#y",    L"s:\n//a/b",
        L"//a?b/c",   L"a:#//b",
        L"a:?//b",    L"//a#b?c",
        L"http:/x/y", L"::",
        L"a://",      L"\n:x",
    };
    for (const auto& text : texts) {
        // Printing the text quoted and escaped keeps an empty string or a line feed recognisable
        // in a failure message.
        SCOPED_TRACE(testing::PrintToString(text));
        std::wsmatch match;
        const bool matched = std::regex_match(text, match, expression);
        wnet::http::details::uri_parts parts;
        // The splitter must also refuse what the expression refuses. A disagreement ends the test
        // here, since the parts could not be compared sensibly.
        ASSERT_EQ(wnet::http::details::split_uri(text, parts), matched);
        if (matched) {
            // A group that took no part in the match gives an empty string, so an absent part and
            // an empty one count as the same: both "" and "?" have an empty query.
            EXPECT_EQ(parts.scheme, match[2].str());
            EXPECT_EQ(parts.authority, match[4].str());
            EXPECT_EQ(parts.path, match[5].str());
            EXPECT_EQ(parts.query, match[7].str());
            EXPECT_EQ(parts.fragment, match[9].str());
        }
    }
}

TEST(UrlParse, LongAddressDoesNotExhaustTheStack) {
    // Regular expression matchers often recurse for each character, which 200000 characters in
    // each of three parts would turn into a stack overflow. The splitter and the decoding after it
    // have to get through such text without deep recursion.
    const std::wstring long_part(200000, L'a');
    const url u = url::parse(L"http://h/" + long_part + L"?q=" + long_part + L"#" + long_part);
    // The one extra character is the slash before the long part.
    EXPECT_EQ(u.path.size(), long_part.size() + 1);
    EXPECT_EQ(u.query.at(L"q").size(), long_part.size());
    EXPECT_EQ(u.fragment.size(), long_part.size());
}

TEST(UrlTarget, EncodesEachComponentWithItsSet) {
    struct Case {
        const char* name;
        url u;
        std::wstring expected;
    };
    const Case cases[] = {
        {"path with blank and colon", Make(L"", L"", 0, L"/a b:c@d"), L"/a%20b%3Ac@d"},
        {"non-ASCII path", Make(L"", L"", 0, L"/\u00e9"), L"/%C3%A9"},
        {"percent and hash in the path", Make(L"", L"", 0, L"/x%y#?"), L"/x%25y%23%3F"},
        {"characters kept everywhere", Make(L"", L"", 0, L"/-._~!$'()*+,;=&"), L"/-._~!$'()*+,;=&"},
        {"line feed in a value", Make(L"", L"", 0, L"", {{L"v", L"a\nb"}}), L"?v=a%0Ab"},
        {"ampersand in a key", Make(L"", L"", 0, L"", {{L"a&b", L""}}), L"?a%26b"},
        {"empty value writes the key only", Make(L"", L"", 0, L"/p", {{L"k", L""}}), L"/p?k"},
        {"separators in the query", Make(L"", L"", 0, L"", {{L"k=#", L":@/?&="}}),
         L"?k%3D%23=:@/?%26%3D"},
        {"pairs joined", Make(L"", L"", 0, L"/", {{L"a", L"1"}, {L"b", L"2"}}), L"/?a=1&b=2"},
        {"fragment", Make(L"", L"", 0, L"/p", {}, L"", L"a b#/?"), L"/p#a%20b%23/?"},
        {"nothing", url{}, L""},
        {"host and scheme are not part of the target", Make(L"http", L"h", 8, L""), L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.u.target(), c.expected);
    }
}

struct ResolveCase {
    std::wstring reference;
    std::wstring expected;
};

void ExpectResolves(const std::wstring& base_text, const std::vector<ResolveCase>& cases) {
    // The base is parsed once for the whole table, so resolve must leave it unchanged and return a
    // new URL.
    const url base = url::parse(base_text);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.reference));
        // The reference is parsed on its own before it meets the base, so it has already lost
        // details such as the order of its query pairs.
        EXPECT_EQ(Text(base.resolve(url::parse(c.reference))), c.expected);
    }
}

// RFC 3986 section 5.4. Differences of this client: the query is a map, so "?q" and
// "?y" come back from the map; "http:g" has the base's scheme and is read as relative.
TEST(UrlResolve, ReferenceResolutionExamples) {
    // A relative path replaces everything after the base's last slash, so g joins /b/c/ and d;p is
    // gone. Each .. then removes one segment and stops at the root: ../../../g asks for three,
    // only two exist, and the result is /g. Parameters belong to their segment, so in g;x=1/../y
    // the whole g;x=1 disappears. Dots after ? or # are left alone because only the path is
    // normalised. The base's query survives only when the reference has neither a path nor a
    // query, as with #s.
    ExpectResolves(L"http://a/b/c/d;p?q", {
                                              // normal
                                              {L"g:h", L"g:h"},
                                              {L"g", L"http://a/b/c/g"},
                                              {L"./g", L"http://a/b/c/g"},
                                              {L"g/", L"http://a/b/c/g/"},
                                              {L"/g", L"http://a/g"},
                                              {L"//g", L"http://g"},
                                              {L"?y", L"http://a/b/c/d;p?y"},
                                              {L"g?y", L"http://a/b/c/g?y"},
                                              {L"#s", L"http://a/b/c/d;p?q#s"},
                                              {L"g#s", L"http://a/b/c/g#s"},
                                              {L"g?y#s", L"http://a/b/c/g?y#s"},
                                              {L";x", L"http://a/b/c/;x"},
                                              {L"g;x", L"http://a/b/c/g;x"},
                                              {L"g;x?y#s", L"http://a/b/c/g;x?y#s"},
                                              {L"", L"http://a/b/c/d;p?q"},
                                              {L".", L"http://a/b/c/"},
                                              {L"./", L"http://a/b/c/"},
                                              {L"..", L"http://a/b/"},
                                              {L"../", L"http://a/b/"},
                                              {L"../g", L"http://a/b/g"},
                                              {L"../..", L"http://a/"},
                                              {L"../../", L"http://a/"},
                                              {L"../../g", L"http://a/g"},
                                              // abnormal
                                              {L"../../../g", L"http://a/g"},
                                              {L"../../../../g", L"http://a/g"},
                                              {L"/./g", L"http://a/g"},
                                              {L"/../g", L"http://a/g"},
                                              {L"g.", L"http://a/b/c/g."},
                                              {L".g", L"http://a/b/c/.g"},
                                              {L"g..", L"http://a/b/c/g.."},
                                              {L"..g", L"http://a/b/c/..g"},
                                              {L"./../g", L"http://a/b/g"},
                                              {L"./g/.", L"http://a/b/c/g/"},
                                              {L"g/./h", L"http://a/b/c/g/h"},
                                              {L"g/../h", L"http://a/b/c/h"},
                                              {L"g;x=1/./y", L"http://a/b/c/g;x=1/y"},
                                              {L"g;x=1/../y", L"http://a/b/c/y"},
                                              {L"g?y/./x", L"http://a/b/c/g?y/./x"},
                                              {L"g?y/../x", L"http://a/b/c/g?y/../x"},
                                              {L"g#s/./x", L"http://a/b/c/g#s/./x"},
                                              {L"g#s/../x", L"http://a/b/c/g#s/../x"},
                                              {L"http:g", L"http://a/b/c/g"},
                                          });
}

TEST(UrlResolve, RedirectLocations) {
    // The addresses a server may put in a Location header. A reference starting with // takes only
    // the scheme from the base, and its own path is still normalised: /./z/../w becomes /w. The
    // colon form https:c counts as relative because its scheme equals the base's, so it gives
    // /a/c.
    ExpectResolves(L"https://h/a/b?x=1", {
                                             {L"/new", L"https://h/new"},
                                             {L"c", L"https://h/a/c"},
                                             {L"../c", L"https://h/c"},
                                             {L"?y=2", L"https://h/a/b?y=2"},
                                             {L"https:c", L"https://h/a/c"},
                                             {L"", L"https://h/a/b?x=1"},
                                             {L"http://o:81/z", L"http://o:81/z"},
                                             {L"//o/./z/../w?k", L"https://o/w?k"},
                                         });
    // A base with a host and no path merges under "/".
    ExpectResolves(L"http://h", {{L"g", L"http://h/g"}, {L"", L"http://h"}});
}

TEST(UrlResolve, AuthorityAndFragmentComeFromTheRightSide) {
    const url base = url::parse(L"https://u@h:8443/a?x=1#f");
    // A reference without an authority takes user information, host and port from the base
    // together.
    const url same_host = base.resolve(url::parse(L"b"));
    EXPECT_EQ(same_host.userinfo, L"u");
    EXPECT_EQ(same_host.port, 8443);
    EXPECT_EQ(same_host.fragment, L""); // the fragment is always the reference's
    const url other_host = base.resolve(url::parse(L"//v@o/p#g"));
    EXPECT_EQ(other_host.userinfo, L"v");
    EXPECT_EQ(other_host.host, L"o");
    // Naming another host replaces the whole authority, so port 8443 and user u must not travel on
    // to o. The port is 0 because the reference gives none.
    EXPECT_EQ(other_host.port, 0);
    EXPECT_EQ(other_host.fragment, L"g");
}

} // namespace
