#pragma once

// Seams between the portable client and its platform transport (net/win32, net/posix).

#include "net/http.h"

#include <string>

namespace wnet::http::details {

/// Closes one transport handle; never called with null.
void close_handle(void* raw) noexcept;

/// The user agent stored by set_user_agent.
const std::wstring& user_agent();

/// The time-outs for the next exchange, and whether a test replaced the defaults.
const timeouts& current_timeouts();
bool timeouts_replaced();

/// The target handed to the transport: url.target(), with a leading "/" when the path is
/// empty, so that the request line stays valid for an address such as "http://host?x=1".
std::wstring request_target(const url& address);

} // namespace wnet::http::details
