#include "ui/offer_screen.h"

#include <utility>

#include <wx/hyperlink.h>
// After the general header, which it needs.
#include <wx/generic/hyperlink.h>

#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/webview.h>
#include <wx/webviewarchivehandler.h>
#include <wx/webviewfshandler.h>

#include "ui/accessibility.h"
#include "ui/links.h"
#include "ui/screen_parts.h"
#include "ui/styled_button.h"
#include "ui/theme.h"

const char* OfferWebViewBackend() {
    return wxWebView::IsBackendAvailable(wxWebViewBackendIE) ? wxWebViewBackendIE
                                                             : wxWebViewBackendDefault;
}

OfferScreen::OfferScreen(ScreenManager* screenManager, std::shared_ptr<OfferList> offerList)
    : Screen(screenManager), offers(std::move(offerList)) {
    webView = wxWebView::New(this, wxID_ANY, "about:blank", wxDefaultPosition, wxDefaultSize,
                             OfferWebViewBackend(), 0, WebEngineWindowName);
    if (webView == nullptr || webView->GetNativeBackend() == nullptr) {
        // The engine could not be created (on Windows without the browser control, for
        // example): the offers are skipped.
        if (webView != nullptr) {
            webView->Destroy();
        }
        webView = nullptr;
        BuildFooter(nullptr);
        return;
    }
    webView->EnableContextMenu(false);
    webView->RegisterHandler(wxSharedPtr<wxWebViewHandler>(new wxWebViewArchiveHandler("wxfs")));
    webView->RegisterHandler(wxSharedPtr<wxWebViewHandler>(new wxWebViewFSHandler("memory")));
    navigationFacts = WatchNavigations(webView);
    webView->Bind(wxEVT_WEBVIEW_NAVIGATING, &OfferScreen::OnNavigating, this);
    // Pages may not open windows of their own; a link meant for one is not followed.
    webView->Bind(wxEVT_WEBVIEW_NEWWINDOW, [](wxWebViewEvent&) {});
    BuildFooter(webView);
}

void OfferScreen::BuildFooter(wxWebView* view) {
    wxPanel* footer = CreateBottomBar(this);
    // Created in the order they stand, left to right: the order of the keyboard and of readers.
    skipLink = CreateActionLink(footer, "Skip all", BlueGrey500, Font11BoldUnderlined,
                                [this] { AnswerOffer(OfferAnswer::SkipAll); });
    declineButton =
        CreateActionButton(footer, "Decline", [this] { AnswerOnce(OfferAnswer::Decline); });
    acceptButton =
        CreateActionButton(footer, "Accept", [this] { AnswerOnce(OfferAnswer::Accept); });
    WatchPresses(declineButton);
    WatchPresses(acceptButton);

    auto* footerSizer = new wxBoxSizer(wxHORIZONTAL);
    footerSizer->AddSpacer(FromDIP(sideGap));
    footerSizer->Add(skipLink, 0, wxALIGN_CENTER_VERTICAL);
    footerSizer->AddStretchSpacer();
    footerSizer->Add(declineButton, 0, wxALIGN_CENTER_VERTICAL);
    footerSizer->AddSpacer(FromDIP(buttonGap));
    footerSizer->Add(acceptButton, 0, wxALIGN_CENTER_VERTICAL);
    footerSizer->AddSpacer(FromDIP(sideGap));
    footer->SetSizer(footerSizer);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    if (view != nullptr) {
        sizer->Add(view, 1, wxEXPAND);
    } else {
        sizer->AddStretchSpacer();
    }
    sizer->Add(footer, 0, wxEXPAND);
    SetSizer(sizer);
}

OfferScreen::~OfferScreen() = default;

bool OfferScreen::ShowFirstOffer() {
    if (webView == nullptr) {
        return false;
    }
    currentUrl = offers->NextOffer(OfferAnswer::First);
    if (currentUrl.empty()) {
        return false;
    }
    webView->LoadURL(currentUrl);
    return true;
}

void OfferScreen::AnswerOffer(OfferAnswer answer) {
    if (listEnded) {
        return;
    }
    currentUrl = offers->NextOffer(answer);
    if (!currentUrl.empty() && webView != nullptr) {
        webView->LoadURL(currentUrl);
    } else {
        listEnded = true;
        InvokeAction(primaryAction);
    }
}

void OfferScreen::AnswerOnce(OfferAnswer answer) {
    if (!inDoubleClick && !keyRepeats) {
        AnswerOffer(answer);
    }
}

// Bound after the button's own handlers, so these run first (the toolkit calls the handler
// bound last first) and let the event go on to the button, which clicks.
void OfferScreen::WatchPresses(StyledButton* button) {
    button->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
        inDoubleClick = false;
        keyRepeats = false;
        event.Skip();
    });
    // The second press of a double click and its release: the same gesture as the first.
    button->Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& event) {
        inDoubleClick = true;
        event.Skip();
    });
    button->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
        if (inDoubleClick) {
            CallAfter([this] { inDoubleClick = false; }); // after the button's click for it
        }
        event.Skip();
    });
    button->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
        inDoubleClick = false;
        keyRepeats = event.GetKeyCode() == heldKey;
        heldKey = event.GetKeyCode();
        event.Skip();
    });
    button->Bind(wxEVT_KEY_UP, [this](wxKeyEvent& event) {
        heldKey = 0;
        keyRepeats = false;
        event.Skip();
    });
    // A key let go while another control had the focus does not count as still held.
    button->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
        heldKey = 0;
        keyRepeats = false;
        event.Skip();
    });
}

void OfferScreen::OnNavigating(wxWebViewEvent& event) {
    const std::wstring target = event.GetURL().ToStdWstring();
    switch (DecideOfferNavigation(target, currentUrl, navigationFacts(target))) {
    case NavigationDecision::Allow:
        break;
    case NavigationDecision::OpenInBrowser:
        event.Veto();
        OpenInBrowser(target);
        break;
    case NavigationDecision::Veto:
        event.Veto();
        break;
    }
}
