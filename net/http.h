#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

/// The HTTP client of the uninstaller: one synchronous request at a time, redirects followed
/// by the client itself, only the status code (and a redirect's Location) read back.
namespace wnet::http {

/// A parsed URL. Every text field is already percent-decoded.
struct url {
    /// Scheme as written, without ":" (case kept).
    std::wstring scheme;
    /// Host name.
    std::wstring host;
    /// Path.
    std::wstring path;
    /// Port number; 0 means none was given.
    std::uint16_t port = 0;
    /// Query parameters; the first occurrence of a key wins.
    std::map<std::wstring, std::wstring> query;
    /// Text before "@" in the authority; carried, never sent.
    std::wstring userinfo;
    /// Text after "#".
    std::wstring fragment;

    /// Splits `text` into its parts. Never fails: any text yields a record.
    static url parse(const std::wstring& text);

    /// The request target for the wire: encoded path, "?" query and "#" fragment.
    std::wstring target() const;

    /// The URL that `reference` denotes when read relative to this one (used for redirects).
    /// A reference with this URL's scheme is read as a relative one.
    url resolve(const url& reference) const;

    /// Field-wise equality.
    bool operator==(const url&) const = default;
};

/// One request to make.
struct request {
    /// The verb, e.g. "PUT".
    std::wstring method;
    /// Target; replaced in place when a redirect is followed.
    http::url url;
    /// Extra request headers by name.
    std::map<std::wstring, std::wstring> headers;
    /// Media types offered to the server; may be empty.
    std::vector<std::wstring> accept_types;
    /// Referring URL; empty means none.
    std::wstring referrer;
};

namespace details {

/// Owns one transport handle (session, connection or request) and closes it when destroyed
/// or replaced. A null handle is allowed and ignored.
class handle {
public:
    /// A null handle.
    handle() noexcept = default;
    /// Takes ownership of `raw` (may be null).
    explicit handle(void* raw) noexcept : value(raw) {}
    /// Takes over the handle of `other`, which becomes null.
    handle(handle&& other) noexcept : value(other.release()) {}
    /// Closes the current handle and takes over the one of `other`.
    handle& operator=(handle&& other) noexcept {
        if (this != &other) {
            reset(other.release());
        }
        return *this;
    }
    handle(const handle&) = delete;
    handle& operator=(const handle&) = delete;
    /// Closes the handle.
    ~handle() { reset(); }

    /// The raw handle, still owned.
    void* get() const noexcept { return value; }
    /// Gives up ownership and returns the raw handle.
    void* release() noexcept {
        void* raw = value;
        value = nullptr;
        return raw;
    }
    /// Closes the current handle and takes `raw`.
    void reset(void* raw = nullptr) noexcept;
    /// True when a handle is held.
    explicit operator bool() const noexcept { return value != nullptr; }

private:
    void* value = nullptr;
};

/// Time-outs of one exchange in milliseconds. The defaults are the transport's defaults; only
/// tests change them.
struct timeouts {
    /// Establishing the connection.
    int connect_ms = 60000;
    /// Sending the request without progress.
    int send_ms = 30000;
    /// Waiting for the response without progress.
    int receive_ms = 30000;
};

/// Replaces the time-outs of later exchanges (tests use short ones).
void set_timeouts(const timeouts& values);

} // namespace details

/// Outcome of one exchange.
struct response {
    /// The connection handle (null on failure).
    details::handle connection;
    /// The request handle, used to query headers (null on failure).
    details::handle request;
    /// HTTP status code; 0 when no response was received.
    std::uint32_t status = 0;
    /// 0, a system error code, error_no_session or error_too_many_redirects.
    std::uint32_t error = 0;
};

/// `response::error` when `execute` runs without an open session.
inline constexpr std::uint32_t error_no_session = 6;
/// `response::error` when the redirect budget is used up.
inline constexpr std::uint32_t error_too_many_redirects = 3;
/// Number of exchanges one `send` may make.
inline constexpr int redirect_budget = 3;

/// Response headers that `query_header` reads (values of the Windows header query ids).
enum class header_id : std::uint32_t {
    content_type = 1,
    content_length = 5,
    location = 33,
};

/// Makes one exchange for a request: takes the request, returns the response.
using sender = std::function<response(request&)>;

/// Stores the user agent of the session; takes effect only if the session is not open yet.
void set_user_agent(const std::wstring& agent);

/// True at once if the process-wide session is open; otherwise opens it with the stored user
/// agent and returns whether that worked.
bool open_session();

/// One exchange on the process-wide session: connect, open, send `body` as UTF-8, receive the
/// status. The response body is never read.
response execute(const request& req, const std::wstring& body);

/// Runs `send_one` and follows redirects (at most `redirect_budget` exchanges); `req.url` is
/// updated in place. Method, headers and body stay the same for every redirect status.
response send(request& req, const sender& send_one);

/// Sends `body` with PUT to `url_text` (with a Content-Type header unless `content_type` is
/// empty), following redirects; returns the final status, 0 on any failure.
std::uint32_t put(const std::wstring& url_text, const std::wstring& body,
                  const std::wstring& content_type);

/// Like `put`, with the error code of the last exchange as well (0, a system error code,
/// error_no_session or error_too_many_redirects).
struct put_outcome {
    /// The final status, 0 when no answer came.
    std::uint32_t status = 0;
    /// The last exchange's error code.
    std::uint32_t error = 0;
};
put_outcome put_with_error(const std::wstring& url_text, const std::wstring& body,
                           const std::wstring& content_type);

/// True for the statuses 301, 302, 303, 307 and 308.
bool is_redirect(const response& res);

/// A header of the response; empty when absent or unreadable.
std::wstring query_header(const response& res, header_id id);

namespace details {

/// Reads the Location of a redirect answer.
using location_reader = std::function<std::wstring(const response&)>;

/// The redirect loop of `send` with the source of the Location header replaceable, so that
/// the loop can be driven by scripted exchanges.
response send(request& req, const sender& send_one, const location_reader& location);

} // namespace details

} // namespace wnet::http
