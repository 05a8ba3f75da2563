/*
 * Holds the parts of the HTTP client that do not touch the transport: stored settings, handle
 * replacement, the redirect loop and the PUT built on it. A PUT fills a request, and the loop
 * calls a sender for each exchange, following Location until an answer is no redirect or the
 * budget ends.
 */
#include "net/http.h"
#include "net/transport.h"

#include <utility>

namespace wnet::http {
namespace {

// Process-wide and unlocked: written during start-up, before any request.
std::wstring& stored_user_agent() {
    static std::wstring agent;
    return agent;
}

details::timeouts& stored_timeouts() {
    static details::timeouts values;
    return values;
}

// Tells values set on purpose from the defaults, even when both are equal.
bool& stored_timeouts_replaced() {
    static bool replaced = false;
    return replaced;
}

} // namespace

void details::handle::reset(void* raw) noexcept {
    // The new handle is stored before the old one is closed, so the object never holds a closed
    // handle.
    void* old = std::exchange(value, raw);
    if (old != nullptr) {
        close_handle(old);
    }
}

const std::wstring& details::user_agent() {
    return stored_user_agent();
}

void details::set_timeouts(const timeouts& values) {
    stored_timeouts() = values;
    stored_timeouts_replaced() = true;
}

const details::timeouts& details::current_timeouts() {
    return stored_timeouts();
}

bool details::timeouts_replaced() {
    return stored_timeouts_replaced();
}

std::wstring details::request_target(const url& address) {
    std::wstring target = address.target();
    // A request line needs a leading slash: "?a=1" becomes "/?a=1".
    if (target.empty() || target.front() != L'/') {
        target.insert(target.begin(), L'/');
    }
    return target;
}

void set_user_agent(const std::wstring& agent) {
    stored_user_agent() = agent;
}

bool is_redirect(const response& res) {
    switch (res.status) {
    case 301:
    case 302:
    case 303:
    case 307:
    case 308:
        return true;
    default:
        return false;
    }
}

// A failed exchange has status 0, which is no redirect, so it returns at once with its error. With
// a budget of 3, a third redirect in a row ends the loop with status 0 and
// error_too_many_redirects; req.url then already names the address that was not tried.
response details::send(request& req, const sender& send_one, const location_reader& location) {
    int budget = redirect_budget;
    for (;;) {
        response res = send_one(req);
        if (!is_redirect(res)) {
            return res;
        }
        // Location must be read while the request handle in res is still open.
        req.url = req.url.resolve(url::parse(location(res)));
        res = response{}; // closes this exchange's handles before the next one
        if (--budget == 0) {
            response exhausted;
            exhausted.error = error_too_many_redirects;
            return exhausted;
        }
    }
}

response send(request& req, const sender& send_one) {
    return details::send(
        req, send_one, [](const response& res) { return query_header(res, header_id::location); });
}

std::uint32_t put(const std::wstring& url_text, const std::wstring& body,
                  const std::wstring& content_type) {
    return put_with_error(url_text, body, content_type).status;
}

put_outcome put_with_error(const std::wstring& url_text, const std::wstring& body,
                           const std::wstring& content_type) {
    request req;
    req.method = L"PUT";
    req.url = url::parse(url_text);
    if (!content_type.empty()) {
        req.headers.emplace(L"Content-Type", content_type);
    }
    // Capturing body by reference is enough because send finishes before this function returns;
    // each redirect sends the same body again.
    const response res = send(req, [&body](request& r) { return execute(r, body); });
    return {res.status, res.error}; // the handles close with `res`
}

} // namespace wnet::http
