// WinHTTP transport: default proxy, synchronous session, WinHTTP's own time-outs and
// certificate checks.

#include "net/transport.h"
#include "net/http.h"
#include "net/utf8.h"

#include <windows.h>
#include <winhttp.h>

#include <string>
#include <vector>

namespace wnet::http {
namespace {

// query_header casts a header_id straight to a WinHTTP query number, so these values have to
// agree; a mismatch stops the build.
static_assert(static_cast<DWORD>(header_id::content_type) == WINHTTP_QUERY_CONTENT_TYPE);
static_assert(static_cast<DWORD>(header_id::content_length) == WINHTTP_QUERY_CONTENT_LENGTH);
static_assert(static_cast<DWORD>(header_id::location) == WINHTTP_QUERY_LOCATION);

// Closed at process exit.
details::handle& session_handle() {
    static details::handle session;
    return session;
}

// For failures before anything is sent: the response carries the error code and no handles, so
// query_header returns an empty text for it.
response failure(DWORD error) {
    response result;
    result.error = error;
    return result;
}

} // namespace

void details::close_handle(void* raw) noexcept {
    WinHttpCloseHandle(static_cast<HINTERNET>(raw));
}

// Repeated calls reuse the open session, so a user agent stored later does not affect it.
bool open_session() {
    details::handle& session = session_handle();
    if (session) {
        return true;
    }
    // The final 0 leaves out the asynchronous flag, so the calls in execute block until they
    // finish.
    session.reset(WinHttpOpen(details::user_agent().c_str(), WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                              WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
    return static_cast<bool>(session);
}

response execute(const request& req, const std::wstring& body) {
    const details::handle& session = session_handle();
    if (!session) {
        return failure(error_no_session);
    }
    const bool secure = req.url.scheme == L"https";
    const INTERNET_PORT port =
        req.url.port != 0 ? req.url.port
                          : (secure ? INTERNET_DEFAULT_HTTPS_PORT : INTERNET_DEFAULT_HTTP_PORT);

    // Only creates a handle and does not contact the server; an unreachable host shows up when the
    // request is sent.
    details::handle connection(WinHttpConnect(session.get(), req.url.host.c_str(), port, 0));
    if (!connection) {
        return failure(GetLastError());
    }

    // The array holds pointers into the strings of req, so those must stay unchanged while it is
    // in use. WinHTTP finds its end by the null pointer added last.
    std::vector<LPCWSTR> accept;
    for (const auto& type : req.accept_types) {
        accept.push_back(type.c_str());
    }
    accept.push_back(nullptr);
    const std::wstring target = details::request_target(req.url);
    DWORD flags = WINHTTP_FLAG_REFRESH;
    if (secure) {
        flags |= WINHTTP_FLAG_SECURE;
    }
    details::handle request_handle(WinHttpOpenRequest(
        connection.get(), req.method.c_str(), target.c_str(), nullptr,
        req.referrer.empty() ? WINHTTP_NO_REFERER : req.referrer.c_str(),
        req.accept_types.empty() ? WINHTTP_DEFAULT_ACCEPT_TYPES : accept.data(), flags));
    if (!request_handle) {
        return failure(GetLastError()); // `connection` closes here
    }
    HINTERNET h = request_handle.get();

    // Redirects are followed by send() with the same method and body; WinHTTP's own following
    // would turn a PUT into a GET and bypass the redirect budget.
    DWORD feature = WINHTTP_DISABLE_COOKIES | WINHTTP_DISABLE_REDIRECTS;
    WinHttpSetOption(h, WINHTTP_OPTION_DISABLE_FEATURE, &feature, sizeof(feature));
    // The first 0 passed to WinHttpSetTimeouts means no limit on resolving the name. When nothing
    // was replaced, WinHTTP keeps its own limits.
    if (details::timeouts_replaced()) {
        const details::timeouts& limits = details::current_timeouts();
        WinHttpSetTimeouts(h, 0, limits.connect_ms, limits.send_ms, limits.receive_ms);
        // Wine waits for the response headers under this separate limit.
        DWORD response_ms = static_cast<DWORD>(limits.receive_ms);
        WinHttpSetOption(h, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &response_ms,
                         sizeof(response_ms));
    }

    std::wstring header_block;
    for (const auto& [name, value] : req.headers) {
        header_block += name + L":" + value + L"\n";
    }
    // WinHTTP may still read this buffer until WinHttpReceiveResponse returns, so it has to live
    // beyond the send call.
    std::string bytes = to_utf8(body);
    const auto length = static_cast<DWORD>(bytes.size());

    response result;
    // The length is passed twice, as the size of this data and as the total, because the whole
    // body goes out in one call. If sending or receiving fails, status and error stay unset but
    // the handles are still returned, as in the libcurl transport.
    if (WinHttpSendRequest(
            h, header_block.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : header_block.c_str(),
            static_cast<DWORD>(header_block.size()),
            bytes.empty() ? WINHTTP_NO_REQUEST_DATA : bytes.data(), length, length, 0) &&
        WinHttpReceiveResponse(h, nullptr)) {
        DWORD status = 0;
        DWORD size = sizeof(status);
        // The number flag makes WinHTTP write the status as a DWORD instead of text.
        if (WinHttpQueryHeaders(h, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                                WINHTTP_HEADER_NAME_BY_INDEX, &status, &size,
                                WINHTTP_NO_HEADER_INDEX)) {
            result.status = status;
        }
    }
    // The response takes over both handles so that query_header can still read from the request;
    // on the earlier returns they close with their local variables.
    result.connection = std::move(connection);
    result.request = std::move(request_handle);
    return result;
}

// Asks twice: first for the size, then for the text.
std::wstring query_header(const response& res, header_id id) {
    if (!res.request) {
        return {};
    }
    HINTERNET h = static_cast<HINTERNET>(res.request.get());
    const auto query = static_cast<DWORD>(id);
    DWORD size = 0;
    // Without a buffer the call is expected to fail with ERROR_INSUFFICIENT_BUFFER and to store
    // the needed size. Another error, such as a missing header, gives an empty result.
    if (WinHttpQueryHeaders(h, query, WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER, &size,
                            WINHTTP_NO_HEADER_INDEX) ||
        GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
        return {};
    }
    // Sizes are in bytes. For "text/html" the first call reports 20, terminator included, so the
    // buffer gets 11 characters. The second call reports 18 without the terminator, and the resize
    // below leaves 9.
    std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
    if (!WinHttpQueryHeaders(h, query, WINHTTP_HEADER_NAME_BY_INDEX, text.data(), &size,
                             WINHTTP_NO_HEADER_INDEX)) {
        return {};
    }
    text.resize(size / sizeof(wchar_t));
    return text;
}

} // namespace wnet::http
