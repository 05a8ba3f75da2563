#pragma once

#include <string>

namespace wnet {

/// Tells the vendor's service that the product was removed: PUT of
/// {"application:uninstalled":true} as application/json to `report_address`. True when the
/// service answered with a status from 200 to 206; false for any failure (never throws for
/// network errors, never retries).
bool send_uninstalled_event(const std::wstring& report_address);

} // namespace wnet
