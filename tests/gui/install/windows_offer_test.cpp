// The offer screen on Windows: the web view of the system's Internet Explorer engine. Under
// Wine the engine shows blank pages and may not report its navigations, so this test checks
// what can be relied on (the view is created, the answers move through the offers, the window
// closes after the last one) and prints the events that did arrive.
#include <gtest/gtest.h>

#include <cstdio>

#include <wx/webview.h>

#include "demo/install/offer_pages.h"
#include "gui/install/install_window.h"
#include "ui/offer_screen.h"
#include "ui/styled_button.h"

using namespace install_test;

using WindowsOffer = InstallWindow;

TEST_F(WindowsOffer, TheSystemEngineIsCreatedAndTheAnswersMoveOn) {
    RegisterOfferPages();
    client.testOffers->pages = {L"memory:offer-1.html", L"memory:offer-2.html"};
    Open();
    EXPECT_STREQ(OfferWebViewBackend(), wxWebViewBackendIE);
    OfferScreen* offer = manager->GetOfferScreen();
    ASSERT_NE(offer, nullptr);
    ASSERT_NE(offer->webView, nullptr) << "the Internet Explorer engine was not created";

    std::vector<wxString> events;
    const auto note = [&events](const char* kind) {
        return [&events, kind](wxWebViewEvent& event) {
            events.push_back(wxString(kind) + " " + event.GetURL() + " [" + event.GetTarget() +
                             "]" + (event.IsAllowed() ? "" : " vetoed"));
            event.Skip();
        };
    };
    offer->webView->Bind(wxEVT_WEBVIEW_NAVIGATING, note("navigating"));
    offer->webView->Bind(wxEVT_WEBVIEW_NAVIGATED, note("navigated"));
    offer->webView->Bind(wxEVT_WEBVIEW_LOADED, note("loaded"));
    offer->webView->Bind(wxEVT_WEBVIEW_ERROR, note("error"));

    ASSERT_TRUE(offer->ShowFirstOffer());
    manager->ShowScreen(offer);
    Pump(std::chrono::milliseconds(3000));
    SaveScreenshot(window, ScreenshotFolder() + "/install-offer-windows.png");
    Click(offer->GetDeclineButton());
    Pump(std::chrono::milliseconds(1500));
    EXPECT_EQ(offer->currentUrl, L"memory:offer-2.html");
    Click(offer->GetAcceptButton());
    EXPECT_TRUE(WindowGone());
    EXPECT_EQ(
        client.testOffers->answers,
        (std::vector<OfferAnswer>{OfferAnswer::First, OfferAnswer::Decline, OfferAnswer::Accept}));

    std::printf("web view events (%zu):\n", events.size());
    for (const wxString& line : events) {
        std::printf("  %s\n", line.utf8_str().data());
    }
}
