#pragma once

#include <memory>
#include <string>

#include "flow/offer_list.h"
#include "ui/offer_navigation.h"
#include "ui/screen.h"

class wxGenericHyperlinkCtrl;
class wxWebView;
class wxWebViewEvent;
class StyledButton;

/// Partner offers, one page after the other in a web view, answered with "Accept", "Decline"
/// or "Skip all". primaryAction runs once the offer list has no further page.
class OfferScreen : public Screen {
public:
    OfferScreen(ScreenManager* manager, std::shared_ptr<OfferList> offerList);
    ~OfferScreen() override;

    /// Footer side gap and the gap between the two buttons.
    const int sideGap = 40;
    const int buttonGap = 20;

    /// Where the pages come from.
    std::shared_ptr<OfferList> offers;
    /// The page view ("about:blank" until the first offer); null when the engine could not be
    /// created, and then no offer is shown.
    wxWebView* webView = nullptr;
    /// The address of the offer shown now; the only address the view may load.
    std::wstring currentUrl;

    /// Loads the first offer; false (and nothing loaded) when there is none or no web view.
    bool ShowFirstOffer();
    /// Passes answer to the offer list and loads the next page, or runs primaryAction when
    /// there is none. Once the list has run out, later answers (clicks queued behind the last
    /// one) are ignored: the list is not asked again and primaryAction runs once.
    void AnswerOffer(OfferAnswer answer);

    /// Controls the tests reach.
    StyledButton* GetAcceptButton() const { return acceptButton; }
    StyledButton* GetDeclineButton() const { return declineButton; }
    wxGenericHyperlinkCtrl* GetSkipLink() const { return skipLink; }

private:
    void BuildFooter(wxWebView* view);
    /// Answers from a button: one per press. The rest of a double click (a styled button clicks
    /// for it again) and the repeats of a held key would otherwise answer the next pages, which
    /// the user has not seen. Clicks without a press (a screen reader's default action) answer.
    void AnswerOnce(OfferAnswer answer);
    void WatchPresses(StyledButton* button);
    void OnNavigating(wxWebViewEvent& event);

    NavigationFactsSource navigationFacts;
    bool listEnded = false;
    /// Set from the double-click message to the end of the release after it: the clicks the
    /// button makes for them answer nothing.
    bool inDoubleClick = false;
    /// Whether the key-down being handled repeats a key held down on a button.
    bool keyRepeats = false;
    /// The key held down on a button since its first key-down, or 0.
    int heldKey = 0;
    StyledButton* acceptButton = nullptr;
    StyledButton* declineButton = nullptr;
    wxGenericHyperlinkCtrl* skipLink = nullptr;
};

/// The web-view backend the offer screen asks for: the system's Internet Explorer engine on
/// Windows, the toolkit's default elsewhere.
const char* OfferWebViewBackend();
