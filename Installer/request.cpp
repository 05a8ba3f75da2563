/*
 * Converts between the pipe's text and the installer's structures. ParseRequest cuts the text into
 * lines and passes each key and value to SetField. It reports no errors of its own: a missing or
 * empty required field shows only as complete being false.
 */
#include "Installer/request.h"

namespace {

void SetField(SetupRequest& request, std::wstring_view key, std::wstring_view value) {
    if (key == L"tempDir") {
        request.tempDir = value;
    } else if (key == L"hardwareId") {
        request.hardwareId = value;
    } else if (key == L"infPath") {
        request.infPath = value;
    } else if (key == L"infSha1") {
        request.infSha1 = value;
    } else if (key == L"rollback") {
        // Any other value, such as "True" or "1", sets false, even after an earlier "true".
        request.rollback = value == L"true";
    }
}

} // namespace

ParsedRequest ParseRequest(std::wstring_view text) {
    ParsedRequest parsed;
    while (!text.empty()) {
        const std::size_t end = text.find(L'\n');
        const std::wstring_view line = text.substr(0, end);
        // On the last line end is npos, and end + 1 would wrap to 0 and parse the same text
        // forever.
        text = end == std::wstring_view::npos ? std::wstring_view() : text.substr(end + 1);
        const std::size_t equals = line.find(L'=');
        if (equals == std::wstring_view::npos || equals == 0) {
            continue;
        }
        // The first equals sign splits the line, so infPath=a=b.inf gives the value a=b.inf.
        SetField(parsed.request, line.substr(0, equals), line.substr(equals + 1));
    }
    const SetupRequest& r = parsed.request;
    parsed.complete =
        !r.tempDir.empty() && !r.hardwareId.empty() && !r.infPath.empty() && !r.infSha1.empty();
    return parsed;
}

std::wstring FormatReport(const SetupResult& result) {
    return L"systemErrorCode=" + std::to_wstring(result.systemErrorCode) + L"\nerrorCode=" +
           std::to_wstring(result.errorCode) + L"\nneedRebootAfterDriversInstall=" +
           std::to_wstring(result.needRebootAfterDriversInstall);
}
