// libcurl transport: the same operations as the WinHTTP one, with WinHTTP's default time-outs
// so that a silent server cannot hang an uninstall.

#include "net/transport.h"
#include "net/http.h"
#include "net/utf8.h"

#include <curl/curl.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wnet::http {
namespace {

// Error code of the Windows API, so that both builds report alike.
constexpr std::uint32_t error_not_enough_memory = 8;

using clock = std::chrono::steady_clock;

// Every handle points at one of these; close_handle deletes it.
struct object {
    // close_handle deletes through this base type, so the destructor must be virtual for the
    // strings and libcurl handles of the derived objects to be released.
    virtual ~object() = default;
};

struct session_object : object {
    std::string user_agent;
};

// Plain data, no socket: configure reads it to build the address, and execute then hands it to the
// response as its connection handle.
struct connection_object : object {
    std::string host;
    std::uint16_t port = 0;
    bool secure = false;
};

struct curl_easy_deleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct curl_slist_deleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct curl_url_deleter {
    void operator()(CURLU* address) const { curl_url_cleanup(address); }
};

// The libcurl callbacks hold a raw pointer to this object, so it must stay at one heap address
// from configure until the transfer ends. Ownership may move, the object itself may not.
struct request_object : object {
    std::unique_ptr<CURL, curl_easy_deleter> easy;
    std::unique_ptr<curl_slist, curl_slist_deleter> header_list;
    std::unique_ptr<CURLU, curl_url_deleter> address;
    std::string method;
    // libcurl reads the body from this buffer without copying it, so the string must not change or
    // go away before the transfer is over.
    std::string body;
    // False when libcurl's URL parser refused a part of the address; execute then returns before
    // any transfer starts.
    bool address_valid = false;

    // Headers of the response being received; the final one stays.
    std::vector<std::pair<std::string, std::string>> response_headers;
    bool headers_complete = false;

    // Idle time-outs: sending and receiving each fail after this long without progress.
    details::timeouts limits;
    // Set by on_connected. Until then on_progress measures nothing.
    bool connected = false;
    clock::time_point last_progress;
    // No byte count is negative, so with -1 the first progress call after connecting registers as
    // a change.
    curl_off_t last_sent = -1;
    curl_off_t last_received = -1;
};

// Empty until open_session succeeds; execute refuses to work while it is empty.
details::handle& session_handle() {
    static details::handle session;
    return session;
}

// Folds only A to Z, whatever the locale, which suits header names; other bytes must match
// exactly.
bool equal_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

// Returns a view into the same memory, so the caller's buffer must outlive the result. Line ends
// are stripped at the back only, and a line holding just "\r\n" becomes empty.
std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                             text.back() == '\n')) {
        text.remove_suffix(1);
    }
    return text;
}

// libcurl calls this once per header line, including the blank line that ends a header block.
// Returning the full length continues the transfer; any other number aborts it with
// CURLE_WRITE_ERROR.
size_t on_header(char* data, size_t size, size_t count, void* user) {
    auto& req = *static_cast<request_object*>(user);
    const size_t length = size * count;
    const std::string_view line = trim(std::string_view(data, length));
    if (line.substr(0, 5) == "HTTP/") {
        req.response_headers.clear(); // a new (interim or final) response starts
        return length;
    }
    if (line.empty()) {
        // The blank line ends interim responses too. After a 100 the status is below 200 and
        // reading goes on; the next "HTTP/" line then clears what the interim block left behind.
        long status = 0;
        curl_easy_getinfo(req.easy.get(), CURLINFO_RESPONSE_CODE, &status);
        if (status >= 200) {
            // The body is never read: stop here, like a receive that returns after headers.
            req.headers_complete = true;
            // This deliberate abort is why execute accepts CURLE_WRITE_ERROR together with
            // headers_complete.
            return 0;
        }
        return length;
    }
    if (const auto colon = line.find(':'); colon != std::string_view::npos) {
        req.response_headers.emplace_back(std::string(trim(line.substr(0, colon))),
                                          std::string(trim(line.substr(colon + 1))));
    }
    return length;
}

size_t on_body(char*, size_t, size_t, void*) {
    return 0; // unreachable in practice: on_header stops the transfer before the body
}

// Runs when the connection is ready but the request is not yet sent. Restarting the clock here
// keeps the time spent connecting out of the idle limit.
int on_connected(void* user, char*, char*, int, int) {
    auto& req = *static_cast<request_object*>(user);
    req.connected = true;
    req.last_progress = clock::now();
    return CURL_PREREQFUNC_OK;
}

// libcurl calls this regularly, even when no data moves, which is what lets a silent server be
// noticed. A nonzero result aborts the transfer.
int on_progress(void* user, curl_off_t, curl_off_t received, curl_off_t, curl_off_t sent) {
    auto& req = *static_cast<request_object*>(user);
    if (!req.connected) {
        return 0; // connecting: CURLOPT_CONNECTTIMEOUT_MS applies
    }
    const auto now = clock::now();
    if (sent != req.last_sent || received != req.last_received) {
        req.last_sent = sent;
        req.last_received = received;
        req.last_progress = now;
        return 0;
    }
    // With 40 of 100 body bytes sent the send limit applies; at 100 the receive limit takes over.
    // An empty body uses the receive limit from the start.
    const bool sending = sent < static_cast<curl_off_t>(req.body.size());
    const int limit = sending ? req.limits.send_ms : req.limits.receive_ms;
    const auto idle =
        std::chrono::duration_cast<std::chrono::milliseconds>(now - req.last_progress);
    // The limit itself is still allowed: with 30000 ms, an idle time of 30000 continues and 30001
    // aborts.
    return idle.count() > limit ? 1 : 0;
}

bool has_header(const request& req, std::wstring_view name) {
    for (const auto& [key, value] : req.headers) {
        if (equal_ignoring_case(to_utf8(key), to_utf8(std::wstring(name)))) {
            return true;
        }
    }
    return false;
}

// Builds the libcurl handle for one request; false when libcurl refuses an option.
bool configure(request_object& r, const connection_object& connection,
               const session_object& session, const request& req) {
    // Each step runs only while ok still holds, so the first refused option makes the result
    // false, which execute reports as error 8. A rejected host is recorded in address_valid
    // instead and does not make the result false.
    CURL* easy = r.easy.get();
    r.address.reset(curl_url());
    if (!r.address) {
        return false;
    }
    // The host goes through libcurl's URL parser part by part, so that no character of it can
    // change the scheme, port or target. A host it rejects fails the send, as an unresolvable
    // name does.
    const std::string port = std::to_string(connection.port);
    r.address_valid =
        curl_url_set(r.address.get(), CURLUPART_SCHEME, connection.secure ? "https" : "http", 0) ==
            CURLUE_OK &&
        curl_url_set(r.address.get(), CURLUPART_HOST, connection.host.c_str(), 0) == CURLUE_OK &&
        curl_url_set(r.address.get(), CURLUPART_PORT, port.c_str(), 0) == CURLUE_OK &&
        curl_url_set(r.address.get(), CURLUPART_PATH, "/", 0) == CURLUE_OK;

    bool ok = curl_easy_setopt(easy, CURLOPT_CURLU, r.address.get()) == CURLE_OK;
    const std::string target = to_utf8(details::request_target(req.url));
    // Replaces the "/" set as path above in the request line. libcurl copies string options such
    // as this one, so the local string may end with this function; the POST body is the exception.
    ok = ok && curl_easy_setopt(easy, CURLOPT_REQUEST_TARGET, target.c_str()) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
    // curl_easy_setopt is variadic and reads a long for numeric options, hence the casts and the L
    // suffixes.
    ok =
        ok && curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1)) == CURLE_OK;
    // A redirect comes back as an ordinary response, whose target the caller reads through
    // query_header.
    ok = ok && curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK;
    // Keeps libcurl from using signals for its time-outs, which would disturb a program with
    // several threads.
    ok = ok && curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
    if (!session.user_agent.empty()) {
        ok =
            ok && curl_easy_setopt(easy, CURLOPT_USERAGENT, session.user_agent.c_str()) == CURLE_OK;
    }
    if (!req.referrer.empty()) {
        const std::string referrer = to_utf8(req.referrer);
        ok = ok && curl_easy_setopt(easy, CURLOPT_REFERER, referrer.c_str()) == CURLE_OK;
    }

    // Headers: no automatic Accept, Expect or form Content-Type; the no-cache pair that the
    // refresh flag adds; then the caller's headers. "Name;" sends a header with an empty value.
    std::vector<std::string> lines;
    // A name with nothing after the colon tells libcurl to leave out the header it would otherwise
    // add.
    if (req.accept_types.empty()) {
        lines.emplace_back("Accept:");
    } else {
        std::string accept = "Accept: ";
        for (std::size_t i = 0; i < req.accept_types.size(); ++i) {
            if (i != 0) {
                accept += ", ";
            }
            accept += to_utf8(req.accept_types[i]);
        }
        lines.push_back(std::move(accept));
    }
    // Without this libcurl may announce a larger body with "Expect: 100-continue" and wait for the
    // server before sending it.
    lines.emplace_back("Expect:");
    lines.emplace_back("Pragma: no-cache");
    lines.emplace_back("Cache-Control: no-cache");
    // Added only when the caller gives no type of its own; otherwise a POST would be labelled as
    // form data.
    if (!has_header(req, L"Content-Type")) {
        lines.emplace_back("Content-Type:");
    }
    for (const auto& [name, value] : req.headers) {
        std::string line = to_utf8(name);
        // "X-A" with value "1" becomes "X-A:1", and with an empty value "X-A;". A bare "X-A:"
        // would mean removal to libcurl.
        line += value.empty() ? ";" : ":";
        line += to_utf8(value);
        lines.push_back(std::move(line));
    }
    for (const auto& line : lines) {
        // On failure curl_slist_append returns null and leaves the old list alone, so header_list
        // still owns and frees it.
        curl_slist* grown = curl_slist_append(r.header_list.get(), line.c_str());
        if (grown == nullptr) {
            return false;
        }
        // After the first append the returned head is the same pointer as before. Giving it up
        // before reset stops the smart pointer from freeing the list it is about to own.
        r.header_list.release();
        r.header_list.reset(grown);
    }
    ok = ok && curl_easy_setopt(easy, CURLOPT_HTTPHEADER, r.header_list.get()) == CURLE_OK;

    // HEAD must use NOBODY, or libcurl would wait for a body that never comes. Whatever is neither
    // HEAD nor a GET without a body goes through the POST machinery, and CUSTOMREQUEST puts the
    // real verb back, so a PUT is sent as "PUT".
    r.method = to_utf8(req.method);
    if (r.method == "HEAD") {
        ok = ok && curl_easy_setopt(easy, CURLOPT_NOBODY, 1L) == CURLE_OK;
    } else if (r.method == "GET" && r.body.empty()) {
        ok = ok && curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L) == CURLE_OK;
    } else {
        ok = ok && curl_easy_setopt(easy, CURLOPT_POST, 1L) == CURLE_OK;
        ok = ok && curl_easy_setopt(easy, CURLOPT_POSTFIELDS, r.body.data()) == CURLE_OK;
        // The explicit size lets the body contain zero bytes; otherwise libcurl would measure it
        // with strlen.
        ok = ok && curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                                    static_cast<curl_off_t>(r.body.size())) == CURLE_OK;
        ok = ok && curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, r.method.c_str()) == CURLE_OK;
    }

    ok = ok && curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, on_header) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_HEADERDATA, &r) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, on_body) == CURLE_OK;

    // Copied into the request, so on_progress works with the limits in force when the request was
    // built.
    r.limits = details::current_timeouts();
    ok = ok &&
         curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(r.limits.connect_ms)) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, on_connected) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_PREREQDATA, &r) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, on_progress) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &r) == CURLE_OK;
    // Progress reporting is off by default, and on_progress would never be called.
    ok = ok && curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L) == CURLE_OK;
    return ok;
}

} // namespace

// The void pointer must have been made from an object*, not from a derived pointer, for this cast
// to be valid. That is why open_session and execute convert before handing over ownership.
void details::close_handle(void* raw) noexcept {
    delete static_cast<object*>(raw);
}

bool open_session() {
    details::handle& session = session_handle();
    if (session) {
        return true;
    }
    // Runs once per process and keeps its outcome: after a failed initialisation each later call
    // returns false as well.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!initialised) {
        return false;
    }
    auto created = std::make_unique<session_object>();
    created->user_agent = to_utf8(details::user_agent());
    session.reset(static_cast<object*>(created.release()));
    return static_cast<bool>(session);
}

// Two kinds of failure leave here: error is set when there is no session or the request could not
// be built, while a failed transfer leaves status and error unset but still returns both handles.
response execute(const request& req, const std::wstring& body) {
    response result;
    const details::handle& session = session_handle();
    if (!session) {
        result.error = error_no_session;
        return result;
    }
    auto connection = std::make_unique<connection_object>();
    connection->secure = req.url.scheme == L"https";
    // Port 0 means none was given: "https" then uses 443 and any other scheme 80, while an
    // explicit 8443 is kept.
    connection->port = req.url.port != 0 ? req.url.port : (connection->secure ? 443 : 80);
    connection->host = to_utf8(req.url.host);

    auto opened = std::make_unique<request_object>();
    opened->easy.reset(curl_easy_init());
    opened->body = to_utf8(body);
    if (!opened->easy ||
        !configure(*opened, *connection,
                   *static_cast<const session_object*>(static_cast<object*>(session.get())), req)) {
        result.error = error_not_enough_memory;
        return result;
    }
    // Taken before ownership moves into the result. The object stays where it is, so this
    // reference and the callback pointers remain valid.
    request_object& r = *opened;
    result.connection.reset(static_cast<object*>(connection.release()));
    result.request.reset(static_cast<object*>(opened.release()));

    if (!r.address_valid) {
        return result; // the send fails: status 0, error 0
    }
    const CURLcode code = curl_easy_perform(r.easy.get());
    if (code == CURLE_OK || (code == CURLE_WRITE_ERROR && r.headers_complete)) {
        long status = 0;
        if (curl_easy_getinfo(r.easy.get(), CURLINFO_RESPONSE_CODE, &status) == CURLE_OK &&
            status > 0) {
            result.status = static_cast<std::uint32_t>(status);
        }
    }
    return result;
}

// Works on the list that on_header collected, so no further network traffic happens here.
std::wstring query_header(const response& res, header_id id) {
    if (!res.request) {
        return {};
    }
    const char* name = nullptr;
    switch (id) {
    case header_id::content_type:
        name = "Content-Type";
        break;
    case header_id::content_length:
        name = "Content-Length";
        break;
    case header_id::location:
        name = "Location";
        break;
    }
    if (name == nullptr) {
        return {};
    }
    const auto& req = *static_cast<const request_object*>(static_cast<object*>(res.request.get()));
    // A transfer that broke off midway may have left some headers; they are not reported.
    if (!req.headers_complete) {
        return {};
    }
    // With duplicate headers the first one received wins.
    for (const auto& [key, value] : req.response_headers) {
        if (equal_ignoring_case(key, name)) {
            return from_utf8(value);
        }
    }
    return {};
}

} // namespace wnet::http
