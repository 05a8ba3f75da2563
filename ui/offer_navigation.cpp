/*
 * Sorts a navigation by its address and facts alone, keeping no state; SchemeOf reduces the
 * address to the scheme that the last test compares.
 */
#include "ui/offer_navigation.h"

#include <cwctype>

namespace {

// The scheme of an address in lower case, "" when it has none.
std::wstring SchemeOf(const std::wstring& address) {
    const auto colon = address.find(L':');
    if (colon == std::wstring::npos || colon == 0) {
        return {};
    }
    std::wstring scheme;
    for (std::size_t i = 0; i < colon; ++i) {
        const wchar_t c = address[i];
        const bool allowed = std::iswalpha(c) ||
                             (i > 0 && (std::iswdigit(c) || c == L'+' || c == L'-' || c == L'.'));
        // Depending on the locale, iswalpha may accept letters beyond ASCII; they are refused
        // here. "MailTo:x" gives "mailto", "1a:x" gives "".
        if (!allowed || c > 0x7F) {
            return {};
        }
        scheme += static_cast<wchar_t>(std::towlower(c));
    }
    return scheme;
}

} // namespace

NavigationDecision DecideOfferNavigation(const std::wstring& target, const std::wstring& currentUrl,
                                         const NavigationFacts& facts) {
    // Comes before the click test: the offer screen's own LoadURL would otherwise be vetoed or
    // sent to the browser.
    if (target == currentUrl) {
        return NavigationDecision::Allow;
    }
    if (!facts.mainFrame || !facts.userClick) {
        return NavigationDecision::Veto;
    }
    const std::wstring scheme = SchemeOf(target);
    if (scheme == L"http" || scheme == L"https" || scheme == L"mailto") {
        return NavigationDecision::OpenInBrowser;
    }
    return NavigationDecision::Veto;
}
