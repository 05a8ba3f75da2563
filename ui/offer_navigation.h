#pragma once

#include <functional>
#include <string>

class wxWebView;

/// What the web view's backend tells about one navigation besides its address.
struct NavigationFacts {
    /// It loads into the page's top frame (not into a frame inside it, not a new window).
    bool mainFrame = false;
    /// It follows the user's click on a link (not a script, a redirect or a frame's own load).
    bool userClick = false;
};

/// What the offer screen does with a navigation.
enum class NavigationDecision : int {
    Allow = 0,         ///< the offer page itself: load it
    OpenInBrowser = 1, ///< veto it and hand the address to the default browser
    Veto = 2,          ///< veto it silently
};

/// Offer pages are outside content: only the current offer's own address loads. A top-frame
/// navigation that counts as the user's click goes to the default browser when it is an http,
/// https or mailto address; everything else (frames, other schemes such as file: or a
/// program's own protocol, which the shell would run) is vetoed without a trace. What counts
/// as a click depends on the engine: WebKitGTK says whether a link click started the
/// navigation, so there a script's navigation is vetoed; the Windows engine does not say, so
/// there every top-frame navigation, a script's included, counts as a click and may open the
/// browser (with an http, https or mailto address only).
NavigationDecision DecideOfferNavigation(const std::wstring& target, const std::wstring& currentUrl,
                                         const NavigationFacts& facts);

/// Answers, inside the web view's navigating event, what its backend knew about the
/// navigation to an address.
using NavigationFactsSource = std::function<NavigationFacts(const std::wstring& target)>;

/// Starts watching view's navigations at the backend and returns the source of their facts.
/// Valid while view lives.
NavigationFactsSource WatchNavigations(wxWebView* view);
