/*
 * Builds the one-member JSON report of the removal, sends it with PUT and records how that went.
 * The session must open first; otherwise the outcome keeps its zero defaults.
 */
#include "net/event.h"

#include "net/http.h"
#include "net/json.h"
#include "net/utf8.h"

namespace wnet {

bool send_uninstalled_event(const std::wstring& report_address) {
    return report_uninstalled(report_address).succeeded();
}

event_outcome report_uninstalled(const std::wstring& report_address) {
    event_outcome outcome;
    if (!http::open_session()) {
        return outcome;
    }
    outcome.session = true;
    const json::value payload(json::object{{L"application:uninstalled", true}});
    const std::wstring body = json::to_string(payload);
    // Counted in UTF-8, the form that goes out: 32 bytes for this payload.
    outcome.body_length = to_utf8(body).size();
    const http::put_outcome sent = http::put_with_error(report_address, body, L"application/json");
    outcome.status = sent.status;
    outcome.error = sent.error;
    return outcome;
}

} // namespace wnet
