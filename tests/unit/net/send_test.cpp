/*
 * Runs the redirect loop of the HTTP client without a network, by giving it two callbacks: one
 * that performs an exchange and one that reads the Location of its answer. A scripted server
 * stands behind both and keeps a copy of each request, so the tests can check what was asked, in
 * which order, and what the caller gets back. The last test calls the real entry points in a
 * process without a session and expects an error result.
 */
#include "net/http.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using wnet::http::request;
using wnet::http::response;
using wnet::http::url;

// Answers each exchange from a script of (status, Location) and records what was asked.
struct ScriptedServer {
    struct Answer {
        std::uint32_t status;
        std::wstring location;
    };
    std::vector<Answer> script;
    std::vector<request> seen;
    // Index of the exchange being answered. Send sets it before the Location is asked for, so both
    // callbacks read the same script entry.
    std::size_t current = 0;

    response Send(wnet::http::request& req) {
        // The count before the push is the index of this request. The push stores a copy, so later
        // changes of the URL in req do not reach the recorded one.
        current = seen.size();
        seen.push_back(req);
        response res;
        // Past the end of the script the status is 0, which is no redirect status, so one request
        // too many shows up in seen.
        res.status = current < script.size() ? script[current].status : 0;
        return res;
    }

    response Run(request& req) {
        return wnet::http::details::send(
            req, [this](request& r) { return Send(r); },
            [this](const response&) { return script.at(current).location; });
    }
};

request MakeRequest(const std::wstring& address) {
    request req;
    req.method = L"PUT";
    req.url = url::parse(address);
    req.headers = {{L"Content-Type", L"application/json"}};
    return req;
}

TEST(Send, FollowsOnlyRedirectStatuses) {
    struct Case {
        std::uint32_t status;
        bool followed;
    };
    const Case cases[] = {{301, true},  {302, true},  {303, true},  {307, true},
                          {308, true},  {200, false}, {204, false}, {300, false},
                          {304, false}, {305, false}, {306, false}, {404, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        ScriptedServer server;
        // The second answer is used only if the first is followed. The final status therefore
        // tells the two outcomes apart: 200 after a redirect, otherwise the first status
        // unchanged.
        server.script = {{c.status, L"/next"}, {200, L""}};
        request req = MakeRequest(L"http://h/first");
        const response res = server.Run(req);
        EXPECT_EQ(server.seen.size(), c.followed ? 2u : 1u);
        EXPECT_EQ(res.status, c.followed ? 200u : c.status);
        EXPECT_EQ(res.error, 0u);
        // The loop works on the caller's request, so after the call its URL is the one asked last.
        EXPECT_EQ(req.url.path, c.followed ? L"/next" : L"/first");

        response probe;
        probe.status = c.status;
        EXPECT_EQ(wnet::http::is_redirect(probe), c.followed);
    }
}

TEST(Send, ResolvesEachLocationAgainstTheCurrentUrl) {
    ScriptedServer server;
    // Starting at /a/x?q=1, b?y=2 replaces the last segment and the query. Then ../c leaves /a
    // and, having no query of its own, drops y=2.
    server.script = {{302, L"b?y=2"}, {301, L"../c"}, {200, L""}};
    request req = MakeRequest(L"https://h/a/x?q=1");
    const response res = server.Run(req);
    ASSERT_EQ(server.seen.size(), 3u);
    EXPECT_EQ(server.seen[1].url.target(), L"/a/b?y=2");
    EXPECT_EQ(server.seen[2].url.target(), L"/c");
    EXPECT_EQ(req.url.target(), L"/c");
    EXPECT_EQ(req.url.host, L"h");
    EXPECT_EQ(res.status, 200u);
}

TEST(Send, MissingLocationRepeatsTheSameUrl) {
    ScriptedServer server;
    server.script = {{307, L""}, {204, L""}};
    request req = MakeRequest(L"http://h/p?k=v");
    EXPECT_EQ(server.Run(req).status, 204u);
    ASSERT_EQ(server.seen.size(), 2u);
    // An empty reference resolves to its base except for the fragment, and this address has none,
    // so the URLs are equal in every part.
    EXPECT_EQ(server.seen[1].url, server.seen[0].url);
}

TEST(Send, ThirdRedirectInARowEndsWithError3) {
    ScriptedServer server;
    // Two redirects are followed, so /0, /1 and /2 are asked. The third 302 ends the loop: /3 is
    // never requested, and the caller sees status 0 instead of 302.
    server.script = {{302, L"/1"}, {302, L"/2"}, {302, L"/3"}, {200, L""}};
    request req = MakeRequest(L"http://h/0");
    const response res = server.Run(req);
    EXPECT_EQ(server.seen.size(), 3u);
    EXPECT_EQ(res.status, 0u);
    EXPECT_EQ(res.error, wnet::http::error_too_many_redirects);
    EXPECT_FALSE(res.connection);
    EXPECT_FALSE(res.request);
}

// The body travels with the sender (see the integration test of a 303 with its body); what the
// redirect loop hands the sender again is the request itself.
TEST(Send, SeeOtherKeepsMethodAndHeaders) {
    ScriptedServer server;
    server.script = {{303, L"/other"}, {200, L""}};
    request req = MakeRequest(L"http://h/p");
    req.headers[L"X-Trace"] = L"1";
    const response res = server.Run(req);
    EXPECT_EQ(res.status, 200u);
    ASSERT_EQ(server.seen.size(), 2u);
    // Many clients turn a 303 into a GET; this one repeats the PUT.
    EXPECT_EQ(server.seen[1].method, L"PUT");
    EXPECT_EQ(server.seen[1].headers,
              (std::map<std::wstring, std::wstring>{{L"Content-Type", L"application/json"},
                                                    {L"X-Trace", L"1"}}));
    EXPECT_EQ(server.seen[1].url.target(), L"/other");
}

// No network and no session in this process: nothing is sent.
TEST(Execute, WithoutSessionReportsError6) {
    const response res = wnet::http::execute(MakeRequest(L"http://127.0.0.1:9/"), L"x");
    EXPECT_EQ(res.status, 0u);
    EXPECT_EQ(res.error, wnet::http::error_no_session);
    EXPECT_FALSE(res.connection);
    EXPECT_FALSE(res.request);
    // put returns just a number, so a failure shows only as 0, without the error code that execute
    // reports.
    EXPECT_EQ(wnet::http::put(L"http://127.0.0.1:9/", L"x", L"text/plain"), 0u);
}

} // namespace
