#include "flow/launch_control.h"

#include <cwctype>
#include <limits>

#include "flow/context.h"
#include "system/directory.h"

namespace {

// Reads an optionally signed decimal integer at the start of text (after blanks), stopping at
// the first non-digit. Empty when there are no digits or the value does not fit in 32 bits.
std::optional<std::int32_t> LeadingInt32(const std::wstring& text) {
    std::size_t i = 0;
    while (i < text.size() && std::iswspace(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) {
        negative = text[i] == L'-';
        ++i;
    }
    const std::int64_t limit =
        negative ? -static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::min())
                 : std::numeric_limits<std::int32_t>::max();
    std::int64_t value = 0;
    bool digits = false;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        digits = true;
        value = value * 10 + (text[i] - L'0');
        if (value > limit) {
            return std::nullopt;
        }
    }
    if (!digits) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

} // namespace

RequestedPosition ParseRequestedPosition(const std::wstring& text) {
    const std::size_t comma = text.find(L',');
    if (comma == std::wstring::npos || comma + 1 == text.size()) {
        return {};
    }
    const auto x = LeadingInt32(text.substr(0, comma));
    const auto y = LeadingInt32(text.substr(comma + 1));
    if (!x || !y) {
        return {};
    }
    return {true, *x, *y};
}

LaunchControl::LaunchControl(std::shared_ptr<Context> runContext)
    : context(std::move(runContext)), relaunchOptions(std::make_shared<ConfigDictionary>()) {}

void LaunchControl::SetProduct(const std::wstring& exeName, const std::wstring& folder) {
    productExeName = exeName;
    productFolder = folder;
}

bool LaunchControl::SaveRelaunchState(const std::wstring& screenName, std::int32_t x,
                                      std::int32_t y) {
    relaunchOptions->Set(L"screen", screenName);
    relaunchOptions->Set(L"pos", std::to_wstring(x) + L"," + std::to_wstring(y));
    const auto config = context->GetConfig();
    if (!config->Has(L"lang")) {
        return false;
    }
    relaunchOptions->Set(L"lang", config->Get(L"lang"));
    return true;
}

std::wstring LaunchControl::GetRelaunchScreen() {
    return context->GetConfig()->Get(L"screen");
}

RequestedPosition LaunchControl::GetRelaunchPosition() {
    const auto config = context->GetConfig();
    if (!config->Has(L"pos")) {
        return {};
    }
    return ParseRequestedPosition(config->Get(L"pos"));
}

bool LaunchControl::IsProductRunning() {
    if (productExeName.empty()) {
        return false;
    }
    // Every check looks at the processes of now: after a "No" the user may have closed the
    // product (or started it) before pressing the button again.
    processes.Refresh();
    return processes.IsRunningFrom(productExeName, productFolder);
}

bool LaunchControl::StopProduct() {
    if (productExeName.empty()) {
        return true;
    }
    const bool stopped = processes.Terminate(productExeName);
    processes.Refresh();
    return stopped;
}

void LaunchControl::LaunchProduct() {
    const Directory folder = context->GetFileSystem()->GetInstallDirectory();
    if (folder.Empty()) {
        return; // a bare program name would make the shell search the path for it
    }
    // Only a program of the installation folder: an absolute or ".." MainExe would start
    // another program, with the uninstaller's rights.
    const Directory program = context->GetProductExePath();
    if (!IsStrictlyBelow(program, folder)) {
        return;
    }
    ShellRun(program.Path(), context->GetConfig()->Get(L"launch.args"), folder.Path(), false, false,
             true);
}

bool LaunchControl::ShouldLaunchProduct() {
    return context->GetConfig()->Has(L"run");
}
