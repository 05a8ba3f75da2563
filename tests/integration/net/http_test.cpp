// Exchanges with the project's test HTTP server on 127.0.0.1 (tests/support/net/http_server.py),
// started by a CTest fixture. The same tests run over libcurl natively and over WinHTTP under
// wine64.

#include "net/event.h"
#include "net/http.h"
#include "net/utf8.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace wnet::http;

// SetUpTestSuite hands this to the client once for all the tests. EventSendsExactlyOneJsonPut
// compares its UTF-8 form with the User-Agent header that the server logged.
const std::wstring user_agent = L"NetTestUninstaller/3.4.0";
// These are 32 bytes, the Content-Length that EventSendsExactlyOneJsonPut expects. Changing the
// text means changing that number as well.
const std::string event_body = "{\"application:uninstalled\":true}";

// Building a std::string from a null pointer is undefined, so an unset variable becomes an empty
// string, which SetUp reports as a failure.
std::string ServerDir() {
    const char* dir = std::getenv("PELLAMOR_NET_TEST_DIR");
    return dir ? dir : "";
}

// A file that cannot be opened reads as empty: SetUp takes that as "no server" and Requests as "no
// requests". Nothing is trimmed, so a line break at the end of a port file would end up inside the
// addresses built from it.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// One request as the server saw it.
struct Seen {
    std::string line;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // Names compare without regard to case, as HTTP header names do, and the first match wins. The
    // marker for a missing header keeps it apart from one sent with an empty value. The sizes are
    // compared first because std::equal reads as many characters from name as key has.
    std::string Header(const std::string& name) const {
        for (const auto& [key, value] : headers) {
            if (key.size() == name.size() &&
                std::equal(key.begin(), key.end(), name.begin(), [](char a, char b) {
                    // tolower is undefined for negative values, which a plain char above 127 may
                    // have, hence the casts.
                    return std::tolower(static_cast<unsigned char>(a)) ==
                           std::tolower(static_cast<unsigned char>(b));
                })) {
                return value;
            }
        }
        return "<absent>";
    }
};

// Two digits make one byte: "7b7d" becomes "{}". The bound i + 1 < size skips a single digit left
// at the end and also holds for an empty string, where size - 1 would wrap around.
std::string FromHex(const std::string& hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    return bytes;
}

// The HTTP session is opened once for the suite, while each test gets an id of its own. The id is
// the first part of the request path and also names the log that Requests reads back, so tests do
// not see each other's requests.
class HttpTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        set_user_agent(user_agent);
        // SilentServerEndsWithinTheTimeOuts measures against these values: its bounds of 2.5 and
        // 15 seconds have to be moved along with them.
        details::set_timeouts({5000, 3000, 3000});
        ASSERT_TRUE(open_session());
    }

    void SetUp() override {
        ASSERT_FALSE(ServerDir().empty()) << "PELLAMOR_NET_TEST_DIR is not set";
        port = ReadFile(ServerDir() + "/port");
        refused_port = ReadFile(ServerDir() + "/refused_port");
        // The two TLS ports may be empty here. The tests that need them check for it themselves,
        // so a server without TLS does not fail the plain HTTP tests.
        tls_port = ReadFile(ServerDir() + "/tls_port");
        untrusted_port = ReadFile(ServerDir() + "/untrusted_port");
        ASSERT_FALSE(port.empty()) << "the test HTTP server is not running";
        // Suite, test name and clock ticks, as in "HttpTest-EventArrivesOverTls-123456". The ticks
        // keep a repeated run from reading the log of an earlier one.
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        id = std::string(info->test_suite_name()) + "-" + info->name() + "-" +
             std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
    }

    // http://127.0.0.1:PORT/ID + rest
    std::wstring Address(const std::string& rest, const std::string& scheme = "http") const {
        return wnet::from_utf8(scheme + "://127.0.0.1:" + port + "/" + id + rest);
    }

    // Reads a log of line-based records: the request line first, then "H name: value" lines, a "B
    // hex" line for the body, and a single "." as the end. A record is added only at its ".", so
    // one still being written does not count. No log file means an empty result.
    std::vector<Seen> Requests() const {
        std::vector<Seen> seen;
        std::istringstream in(ReadFile(ServerDir() + "/" + id + ".log"));
        std::string line;
        Seen current;
        bool first = true;
        while (std::getline(in, line)) {
            if (line == ".") {
                seen.push_back(current);
                current = Seen{};
                first = true;
            } else if (first) {
                current.line = line;
                first = false;
            } else if (line.rfind("H ", 0) == 0) {
                const auto colon = line.find(": ");
                current.headers.emplace_back(line.substr(2, colon - 2), line.substr(colon + 2));
            } else if (line.rfind("B ", 0) == 0) {
                current.body = FromHex(line.substr(2));
            }
        }
        return seen;
    }

    // https://localhost:PORT/ID + rest, PORT being tls_port or untrusted_port. The name, not
    // the address: WinHTTP matches the certificate by host name.
    std::wstring TlsAddress(const std::string& tlsPort, const std::string& rest) const {
        return wnet::from_utf8("https://localhost:" + tlsPort + "/" + id + rest);
    }

    std::string port;
    std::string refused_port;
    std::string tls_port;       // certificate from the test CA, trusted inside with_test_ca.sh
    std::string untrusted_port; // certificate from a CA nobody trusts
    std::string id;
};

// The query goes out sorted by name, a before b, and the escape %20 arrives as it was written,
// neither decoded nor escaped twice.
TEST_F(HttpTest, EventSendsExactlyOneJsonPut) {
    EXPECT_TRUE(wnet::send_uninstalled_event(Address("/status/204?b=2&a=x%20y")));
    const auto seen = Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].line, "PUT /" + id + "/status/204?a=x%20y&b=2 HTTP/1.1");
    EXPECT_EQ(seen[0].Header("Content-Type"), "application/json");
    EXPECT_EQ(seen[0].Header("User-Agent"), wnet::to_utf8(user_agent));
    EXPECT_EQ(seen[0].Header("Content-Length"), "32");
    EXPECT_EQ(seen[0].Header("Host"), "127.0.0.1:" + port);
    EXPECT_EQ(seen[0].Header("Cookie"), "<absent>");
    EXPECT_EQ(seen[0].Header("Pragma"), "no-cache");
    EXPECT_EQ(seen[0].body, event_body);
}

// The edges are 206, still a success, and 207, already a failure although it is a 2xx status.
// Calling put on the same path shows that the status did arrive, so a false result comes from the
// range check and not from a lost answer.
TEST_F(HttpTest, EventSucceedsOnlyFor200To206) {
    struct Case {
        int status;
        bool success;
    };
    const Case cases[] = {{200, true},  {204, true},  {206, true},  {207, false},
                          {299, false}, {404, false}, {500, false}, {304, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        EXPECT_EQ(wnet::send_uninstalled_event(Address("/status/" + std::to_string(c.status))),
                  c.success);
        EXPECT_EQ(put(Address("/status/" + std::to_string(c.status)), L"", L""),
                  static_cast<std::uint32_t>(c.status));
    }
}

// The path counts down, /chain/2, /chain/1, /chain/0, which makes three requests for two
// redirects. Each has to be a PUT with the same body and type.
TEST_F(HttpTest, RedirectChainRepeatsThePut) {
    EXPECT_TRUE(wnet::send_uninstalled_event(Address("/chain/2")));
    const auto seen = Requests();
    ASSERT_EQ(seen.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].line, "PUT /" + id + "/chain/" + std::to_string(2 - i) + " HTTP/1.1");
        EXPECT_EQ(seen[i].Header("Content-Type"), "application/json");
        EXPECT_EQ(seen[i].body, event_body);
    }
}

// HTTP clients commonly turn the request after a See Other into a GET without a body. This client
// has to keep the method, the body and the content type.
TEST_F(HttpTest, SeeOtherRepeatsThePutWithItsBody) {
    EXPECT_EQ(put(Address("/see-other"), L"payload", L"text/plain"), 200u);
    const auto seen = Requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].line, "PUT /" + id + "/status/200 HTTP/1.1");
    EXPECT_EQ(seen[1].body, "payload");
    EXPECT_EQ(seen[1].Header("Content-Type"), "text/plain");
}

// Every answer of /loop leads to another redirect. The client gives up after the third request, so
// /chain/2 with its three requests is the longest chain that still succeeds.
TEST_F(HttpTest, ThreeRedirectsEndWithoutStatus) {
    request req;
    req.method = L"PUT";
    req.url = url::parse(Address("/loop"));
    const response res = send(req, [](request& r) { return execute(r, L"x"); });
    EXPECT_EQ(res.status, 0u);
    EXPECT_EQ(res.error, error_too_many_redirects);
    EXPECT_EQ(Requests().size(), 3u);
    EXPECT_FALSE(wnet::send_uninstalled_event(Address("/loop")));
    // Both calls share the test's id and so its log: three requests from send and three more from
    // the event.
    EXPECT_EQ(Requests().size(), 6u);
}

// A single execute does not follow the redirect, which leaves the 302 to be inspected. Location
// comes back as the server wrote it, the relative "4", and a header the answer lacks reads as an
// empty string.
TEST_F(HttpTest, LocationHeaderIsReadBack) {
    request req;
    req.method = L"GET";
    req.url = url::parse(Address("/chain/5"));
    const response res = execute(req, L"");
    EXPECT_EQ(res.status, 302u);
    EXPECT_TRUE(is_redirect(res));
    EXPECT_EQ(query_header(res, header_id::location), L"4");
    EXPECT_EQ(query_header(res, header_id::content_length), L"0");
    EXPECT_EQ(query_header(res, header_id::content_type), L"");
}

TEST_F(HttpTest, RequestCarriesAcceptTypesReferrerAndHeaders) {
    request req;
    req.method = L"POST";
    req.url = url::parse(Address("/status/200"));
    req.accept_types = {L"text/plain", L"application/json"};
    req.referrer = L"http://referrer.test/page";
    req.headers = {{L"X-One", L"1"}, {L"X-Two", L"two words"}};
    const response res = execute(req, L"");
    EXPECT_EQ(res.status, 200u);
    EXPECT_EQ(res.error, 0u);
    const auto seen = Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].line, "POST /" + id + "/status/200 HTTP/1.1");
    // The types are looked up one by one, so the test does not depend on how the client joins them
    // into the header.
    const std::string accept = seen[0].Header("Accept");
    EXPECT_NE(accept.find("text/plain"), std::string::npos) << accept;
    EXPECT_NE(accept.find("application/json"), std::string::npos) << accept;
    if (std::getenv("PELLAMOR_NET_TEST_UNDER_WINE") == nullptr) {
        // Wine's WinHTTP leaves the referrer out; Windows and libcurl send it.
        EXPECT_EQ(seen[0].Header("Referer"), "http://referrer.test/page");
    }
    EXPECT_EQ(seen[0].Header("X-One"), "1");
    EXPECT_EQ(seen[0].Header("X-Two"), "two words");
    EXPECT_EQ(seen[0].Header("Content-Type"), "<absent>");
}

// The three characters take 2, 3 and 4 bytes in UTF-8, 9 in all. Content-Length has to count these
// bytes and not the wchar_t units, of which the last character needs two on Windows.
TEST_F(HttpTest, NonAsciiBodyGoesOutAsUtf8) {
    const std::wstring body = wnet::from_utf8("\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80");
    EXPECT_EQ(put(Address("/status/201"), body, L"text/plain; charset=utf-8"), 201u);
    const auto seen = Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Header("Content-Length"), "9");
    EXPECT_EQ(seen[0].body, "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80");
}

// put needs only the status, so it has to return without reading a large or slow body to its end.
TEST_F(HttpTest, ResponseBodyIsNotAwaited) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(put(Address("/big"), L"", L""), 200u);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST_F(HttpTest, SchemeDecidesTls) {
    // Plain HTTP for "HTTPS" in capitals; a TLS handshake (which the plain server cannot
    // answer) only for "https".
    EXPECT_EQ(put(Address("/status/200", "HTTPS"), L"", L""), 200u);
    EXPECT_EQ(put(Address("/status/200", "https"), L"", L""), 0u);
    // The one request is that of the "HTTPS" call. The failed handshake of the second call never
    // got as far as a request to log.
    EXPECT_EQ(Requests().size(), 1u);
}

// HTTPS, the scheme of every real report address. The test runs with the throwaway test CA
// trusted (tests/support/net/with_test_ca.sh); the machine's store never holds it.
TEST_F(HttpTest, EventArrivesOverTls) {
    ASSERT_FALSE(tls_port.empty()) << "the test server has no TLS port (no openssl?)";
    EXPECT_TRUE(wnet::send_uninstalled_event(TlsAddress(tls_port, "/status/204")));
    const auto seen = Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].line, "PUT /" + id + "/status/204 HTTP/1.1");
    EXPECT_EQ(seen[0].Header("Content-Type"), "application/json");
    EXPECT_EQ(seen[0].body, event_body);
}

// The path after /to-https is requested again on the TLS port. Both requests carry the same id and
// land in one log, and the Host of the second shows that it did change servers.
TEST_F(HttpTest, RedirectFromHttpToHttpsIsFollowedWithTheBody) {
    ASSERT_FALSE(tls_port.empty());
    EXPECT_TRUE(wnet::send_uninstalled_event(Address("/to-https/status/200")));
    const auto seen = Requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].line, "PUT /" + id + "/status/200 HTTP/1.1");
    EXPECT_EQ(seen[1].Header("Host"), "localhost:" + tls_port);
    EXPECT_EQ(seen[1].body, event_body);
}

// The certificate is checked during the handshake, before any HTTP is sent. The empty log
// therefore proves that neither the body nor the address path went to the untrusted server.
TEST_F(HttpTest, UntrustedCertificateGivesStatus0AndNoRequest) {
    ASSERT_FALSE(untrusted_port.empty());
    EXPECT_EQ(put(TlsAddress(untrusted_port, "/status/200"), L"x", L"text/plain"), 0u);
    EXPECT_FALSE(wnet::send_uninstalled_event(TlsAddress(untrusted_port, "/status/200")));
    EXPECT_EQ(Requests().size(), 0u);
}

TEST_F(HttpTest, RefusedConnectionGivesStatus0) {
    // Uses execute in place of put to see the error field as well as the status.
    request req;
    req.method = L"PUT";
    req.url = url::parse(wnet::from_utf8("http://127.0.0.1:" + refused_port + "/x"));
    const response res = execute(req, L"x");
    EXPECT_EQ(res.status, 0u);
    EXPECT_EQ(res.error, 0u); // the send failed; connect and open succeeded
    EXPECT_FALSE(
        wnet::send_uninstalled_event(wnet::from_utf8("http://127.0.0.1:" + refused_port + "/")));
}

// The server logs the request but does not answer. The lower bound shows that a timeout ended the
// call and not an early error, the upper bound that it does not hang, and the single logged
// request that it was not sent again.
TEST_F(HttpTest, SilentServerEndsWithinTheTimeOuts) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(wnet::send_uninstalled_event(Address("/hang")));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, std::chrono::milliseconds(2500));
    EXPECT_LT(elapsed, std::chrono::seconds(15));
    EXPECT_EQ(Requests().size(), 1u);
}

// Three slashes leave the host empty and make the id the path. put has to report status 0 without
// sending anything.
TEST_F(HttpTest, MissingHostSendsNothing) {
    EXPECT_EQ(put(L"http:///" + wnet::from_utf8(id), L"x", L""), 0u);
    EXPECT_EQ(Requests().size(), 0u);
}

} // namespace
