// Feeds arbitrary UTF-16 text to ParseRequest and checks what a parse must always satisfy.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Installer/request.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::wstring text;
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        text += static_cast<wchar_t>(data[i] | (data[i + 1] << 8));
    }
    const ParsedRequest parsed = ParseRequest(text);
    const SetupRequest& r = parsed.request;
    const bool complete =
        !r.tempDir.empty() && !r.hardwareId.empty() && !r.infPath.empty() && !r.infSha1.empty();
    // Values come from the text and never hold a line feed.
    for (const std::wstring* value : {&r.tempDir, &r.hardwareId, &r.infPath, &r.infSha1}) {
        if (value->find(L'\n') != std::wstring::npos || value->size() > text.size()) {
            std::abort();
        }
    }
    if (parsed.complete != complete) {
        std::abort();
    }
    if (r.rollback && text.find(L"rollback=true") == std::wstring::npos) {
        std::abort();
    }
    return 0;
}
