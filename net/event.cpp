#include "net/event.h"

#include "net/http.h"
#include "net/json.h"

namespace wnet {

bool send_uninstalled_event(const std::wstring& report_address) {
    if (!http::open_session()) {
        return false;
    }
    const json::value payload(json::object{{L"application:uninstalled", true}});
    const std::uint32_t status =
        http::put(report_address, json::to_string(payload), L"application/json");
    return status >= 200 && status <= 206;
}

} // namespace wnet
