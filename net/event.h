#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace wnet {

/// Tells the vendor's service that the product was removed: PUT of
/// {"application:uninstalled":true} as application/json to `report_address`. True when the
/// service answered with a status from 200 to 206; false for any failure (never throws for
/// network errors, never retries).
bool send_uninstalled_event(const std::wstring& report_address);

/// What one report exchange gave, for the run's log: never the body, only its length.
struct event_outcome {
    /// Whether the HTTP session could be opened (nothing was sent otherwise).
    bool session = false;
    /// The final HTTP status; 0 when no answer came.
    std::uint32_t status = 0;
    /// The last exchange's error code (0, a system error code or one of wnet::http's codes).
    std::uint32_t error = 0;
    /// Bytes of the body sent.
    std::size_t body_length = 0;
    /// A status from 200 to 206.
    bool succeeded() const { return status >= 200 && status <= 206; }
};

/// send_uninstalled_event with its outcome.
event_outcome report_uninstalled(const std::wstring& report_address);

} // namespace wnet
