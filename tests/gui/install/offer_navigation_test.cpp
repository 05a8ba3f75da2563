/*
 * Checks which navigations of an offer page are allowed, handed to the browser or vetoed, first in
 * the decision function alone and then with clicks, scripts and frames in a live web view. The
 * fixture swaps the browser opener for one that fills opened, while an event filter fills seen and
 * a handler on the view fills loaded. A test shows its page with ShowOffer, lets something
 * navigate, and then compares these lists and the view's address. An address that is in seen while
 * opened stays empty was asked about and kept from the browser.
 */
#include <gtest/gtest.h>

#include <wx/eventfilter.h>
#include <wx/fs_mem.h>
#include <wx/webview.h>

#include "demo/install/offer_pages.h"
#include "gui/install/install_window.h"
#include "ui/links.h"
#include "ui/offer_navigation.h"
#include "ui/offer_screen.h"

using namespace install_test;

TEST(DecideOfferNavigation, OnlyAUserClickInTheTopFrameReachesTheBrowser) {
    const std::wstring offer = L"memory:offer-1.html";
    const std::wstring page = L"https://a.example/page";
    // The first flag stands for the top frame and the second for a user's click, so frame is a
    // click inside a frame, not a navigation without one.
    const NavigationFacts click{true, true};
    const NavigationFacts script{true, false};
    const NavigationFacts frame{false, true};
    struct Case {
        const char* name;
        std::wstring target;
        std::wstring current;
        NavigationFacts facts;
        NavigationDecision expected;
    };
    // The exact current address is allowed even by script. Any other address needs both flags and
    // an http, https or mailto scheme to reach the browser, and is vetoed otherwise. So page +
    // "/../x" goes to the browser on a click, while page + ".evil" by script is vetoed although it
    // begins with the current address.
    const Case cases[] = {
        {"the offer itself", offer, offer, script, NavigationDecision::Allow},
        {"https link", L"https://partner.example/a", offer, click,
         NavigationDecision::OpenInBrowser},
        {"http link, scheme in capitals", L"HTTP://partner.example/", offer, click,
         NavigationDecision::OpenInBrowser},
        {"mail link", L"mailto:sales@partner.example", offer, click,
         NavigationDecision::OpenInBrowser},
        {"https by script", L"https://partner.example/a", offer, script, NavigationDecision::Veto},
        {"https in a frame", L"https://partner.example/a", offer, frame, NavigationDecision::Veto},
        {"file link", L"file:///etc/passwd", offer, click, NavigationDecision::Veto},
        {"script link", L"javascript:alert(1)", offer, click, NavigationDecision::Veto},
        {"program protocol", L"pellamor-update://run?x", offer, click, NavigationDecision::Veto},
        {"another offer page", L"memory:offer-2.html", offer, click, NavigationDecision::Veto},
        {"no scheme", L"partner.example/a", offer, click, NavigationDecision::Veto},
        {"empty", L"", offer, click, NavigationDecision::Veto},
        // Only the exact address loads: one that merely starts with it is another page.
        {"current address extended by script", page + L".evil", page, script,
         NavigationDecision::Veto},
        {"current address extended in a frame", page + L"X", page, frame, NavigationDecision::Veto},
        {"current address extended by a click", page + L"/../x", page, click,
         NavigationDecision::OpenInBrowser},
        {"current address cut short", L"https://a.example/pag", page, script,
         NavigationDecision::Veto},
        {"no current address, by script", page, L"", script, NavigationDecision::Veto},
        {"no current address, by a click", L"https://a.example/", L"", click,
         NavigationDecision::OpenInBrowser},
        {"no current address, an offer page", offer, L"", script, NavigationDecision::Veto},
    };
    // All cases share one expectation, so the name is what tells them apart in a failure.
    for (const Case& c : cases) {
        EXPECT_EQ(DecideOfferNavigation(c.target, c.current, c.facts), c.expected) << c.name;
    }
}

namespace {

// Test pages: links stacked in 50-pixel rows from the top left (the title names the link last
// clicked), a page whose script navigates by itself, and one with frames.
const char* const linksPage = R"(<!DOCTYPE html><html><head><meta charset="utf-8"><style>
body { margin: 0 } a { display: block; width: 400px; height: 50px; }
</style></head><body>
<a href="https://partner.example/page">web</a>
<a href="mailto:sales@partner.example">mail</a>
<a href="file:///etc/hostname">file</a>
<a href="pellamor-test://run">program</a>
<a href="javascript:location.href='https://script.example/'">script</a>
<a href="http://partner.example/plain">plain web</a>
<script>document.addEventListener('click', function (event) {
    var link = event.target.closest('a');
    document.title = 'clicked ' + (link ? link.getAttribute('href') : 'nothing');
}, true);</script>
</body></html>)";

// Tries both ways out of the page, replacing it and opening a window. The timers fire after 100
// and 150 ms, well within the second that the test waits.
const char* const scriptPage = R"(<!DOCTYPE html><html><body>
<script>setTimeout(function () { location.href = 'https://script.example/auto'; }, 100);
setTimeout(function () { window.open('https://script.example/window'); }, 150);</script>
</body></html>)";

// One frame asks for a web address and the other for a second memory page. Neither is the address
// of the page around them, so being an offer-like address does not help the inner page.
const char* const framePage = R"(<!DOCTYPE html><html><body>
<iframe src="https://frame.example/inner" width="300" height="100"></iframe>
<iframe name="named" src="memory:nav-inner.html" width="300" height="100"></iframe>
</body></html>)";

const char* const innerPage = R"(<!DOCTYPE html><html><body>inner</body></html>)";

// Sees every navigation the web view reports, before any handler decides on it.
class NavigationWatcher : public wxEventFilter {
public:
    // wxWidgets keeps a plain pointer to the filter, so the destructor has to take it out again
    // before the object is gone.
    NavigationWatcher() { wxEvtHandler::AddFilter(this); }
    ~NavigationWatcher() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override {
        // The filter is given events of every type, so the type is checked before the cast.
        if (event.GetEventType() == wxEVT_WEBVIEW_NAVIGATING) {
            seen.push_back(static_cast<wxWebViewEvent&>(event).GetURL().ToStdWstring());
        }
        // Lets the event go on to its handlers, so that watching does not change the decision.
        return Event_Skip;
    }
    std::vector<std::wstring> seen;
};

class OfferNavigation : public InstallWindow {
protected:
    void SetUp() override {
        RegisterOfferPages();
        static bool added = false;
        // The memory files belong to the whole process while SetUp runs for each test, and
        // wxWidgets reports an error when a name is added twice.
        if (!added) {
            added = true;
            wxMemoryFSHandler::AddFileWithMimeType("nav-links.html", linksPage, "text/html");
            wxMemoryFSHandler::AddFileWithMimeType("nav-script.html", scriptPage, "text/html");
            wxMemoryFSHandler::AddFileWithMimeType("nav-frame.html", framePage, "text/html");
            wxMemoryFSHandler::AddFileWithMimeType("nav-inner.html", innerPage, "text/html");
        }
        previous = SetBrowserOpener([this](const std::wstring& url) { opened.push_back(url); });
    }
    void TearDown() override {
        // The test's opener refers to this fixture, so the former one is put back before the
        // fixture is destroyed.
        SetBrowserOpener(previous);
        InstallWindow::TearDown();
    }

    /// Opens the window on the offer screen showing page.
    OfferScreen* ShowOffer(const std::wstring& page) {
        client.testOffers->pages = {page};
        Open();
        OfferScreen* offer = manager->GetOfferScreen();
        // Bound before the first offer is requested, so that its load event cannot be missed.
        offer->webView->Bind(wxEVT_WEBVIEW_LOADED, [this](wxWebViewEvent& event) {
            loaded.push_back(event.GetURL().ToStdWstring());
            event.Skip();
        });
        EXPECT_TRUE(offer->ShowFirstOffer());
        manager->ShowScreen(offer);
        // Waits for the page's own address; a load of anything else does not end the wait.
        EXPECT_TRUE(
            WaitFor([&] { return std::find(loaded.begin(), loaded.end(), page) != loaded.end(); },
                    std::chrono::milliseconds(10000)));
        Pump(std::chrono::milliseconds(300));
        // From here on an entry in loaded means that something was loaded after the offer. seen is
        // not cleared, because the page's script or frames may already have been asked about
        // during the wait above.
        loaded.clear();
        return offer;
    }

    /// Clicks the link of row (0 = the first) of the links page.
    void ClickRow(OfferScreen* offer, int row) {
        // The page names the link clicked last in its title.
        const wxString before = offer->webView->GetCurrentTitle();
        // Aims at the middle of the 50-pixel row: row 2 is clicked 125 pixels down, and 100 pixels
        // across lies within the 400-pixel link. Clicking the same row twice running would leave
        // the title as it was, so the condition would not be met the second time.
        user::ClickAt(offer->webView->GetScreenPosition() + wxSize(100, 25 + row * 50),
                      [&] { return offer->webView->GetCurrentTitle() != before; });
        // Gives the navigation that the click started time to be reported before the test looks at
        // the lists.
        Pump(std::chrono::milliseconds(700));
    }

    BrowserOpener previous;
    std::vector<std::wstring> opened;
    NavigationWatcher watcher;
    // Bound to the watcher's list, so watcher has to be declared above it.
    std::vector<std::wstring>& seen = watcher.seen;
    std::vector<std::wstring> loaded;
};

} // namespace

TEST_F(OfferNavigation, ClickedWebAndMailLinksGoToTheBrowserAndThePageStays) {
    OfferScreen* offer = ShowOffer(L"memory:nav-links.html");
    ClickRow(offer, 0);
    ClickRow(offer, 1);
    ClickRow(offer, 5);
    // Comparing the whole list also checks the order, and that each click opened the browser just
    // once.
    EXPECT_EQ(opened, (std::vector<std::wstring>{L"https://partner.example/page",
                                                 L"mailto:sales@partner.example",
                                                 L"http://partner.example/plain"}));
    EXPECT_EQ(offer->webView->GetCurrentURL(), "memory:nav-links.html");
    // The address alone would not show a reload of the same page; an empty list does.
    EXPECT_TRUE(loaded.empty());
}

TEST_F(OfferNavigation, OtherSchemesAreVetoedSilently) {
    OfferScreen* offer = ShowOffer(L"memory:nav-links.html");
    struct Row {
        int row;
        std::wstring href;
        std::wstring asked; // the navigation the view asks about, "" when the engine itself
                            // refuses it first (a local file from a page that is not one)
    };
    // href is the link's text as the page puts it in the title, and asked is the address the view
    // reports. They differ in the script row, where the click runs a script that sets an https
    // address, which must not reach the browser either.
    const Row rows[] = {
        {2, L"file:///etc/hostname", L""},
        {3, L"pellamor-test://run", L"pellamor-test://run"},
        {4, L"javascript:location.href='https://script.example/'", L"https://script.example/"},
    };
    for (const Row& r : rows) {
        ClickRow(offer, r.row);
        // The click reached the link...
        EXPECT_TRUE(WaitFor([&] {
            return offer->webView->GetCurrentTitle() == L"clicked " + r.href;
        })) << "row "
            << r.row << ", title: " << offer->webView->GetCurrentTitle();
        // ... and what it started was asked about (and vetoed).
        if (!r.asked.empty()) {
            // Without this an empty opened could also mean that the link started nothing.
            EXPECT_TRUE(WaitFor([&] {
                return std::find(seen.begin(), seen.end(), r.asked) != seen.end();
            })) << "row "
                << r.row << ", seen: " << testing::PrintToString(seen);
        }
    }
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(offer->webView->GetCurrentURL(), "memory:nav-links.html");
    EXPECT_TRUE(loaded.empty());
}

TEST_F(OfferNavigation, ScriptNavigationsAreVetoedSilently) {
    OfferScreen* offer = ShowOffer(L"memory:nav-script.html");
    Pump(std::chrono::milliseconds(1000));
    // This alone covers window.open, which wxWidgets reports as a new-window event that the
    // watcher does not record.
    EXPECT_TRUE(opened.empty());
    // Proves that the script ran and was asked about, so the unchanged address is not just a timer
    // that never fired.
    EXPECT_NE(std::find(seen.begin(), seen.end(), L"https://script.example/auto"), seen.end())
        << testing::PrintToString(seen);
    EXPECT_EQ(offer->webView->GetCurrentURL(), "memory:nav-script.html");
}

TEST_F(OfferNavigation, FrameLoadsAreVetoedSilently) {
    OfferScreen* offer = ShowOffer(L"memory:nav-frame.html");
    Pump(std::chrono::milliseconds(1000));
    EXPECT_TRUE(opened.empty());
    // Shows that the frame did ask for its address, so the empty opened is a real result.
    EXPECT_NE(std::find(seen.begin(), seen.end(), L"https://frame.example/inner"), seen.end());
    EXPECT_EQ(offer->webView->GetCurrentURL(), "memory:nav-frame.html");
}
