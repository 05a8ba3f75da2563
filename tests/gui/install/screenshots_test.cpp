/*
 * Opens the installer in four languages with the sample's settings and offer, and on each of the
 * three screens checks the layout before saving a picture. The begin and settings screens can be
 * checked almost at once, while the offer screen has to wait for its web view to load. A failed
 * layout check does not stop the test, so the picture is still saved.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include <wx/webview.h>

#include "demo/install/offer_pages.h"
#include "demo/install/sample_client.h"
#include "gui/install/install_window.h"
#include "ui/install_screens.h"
#include "ui/offer_screen.h"

using namespace install_test;

namespace {

// The begin, settings and offer screens in one language, saved as
// <screenshots>/install-<screen>-<lang>.png, with the sample's settings and offer page.
class Screenshots : public InstallWindow, public testing::WithParamInterface<const char*> {};

// Every control of window lies inside its parent: nothing is cut off.
void ExpectNothingClipped(wxWindow* window) {
    // Goes down the whole tree. Hidden children and windows of their own are passed over together
    // with everything inside them.
    for (wxWindow* child : window->GetChildren()) {
        if (!child->IsShown() || child->IsTopLevel()) {
            continue;
        }
        // A child's position counts from its parent's client area, so the allowed area starts at
        // 0, 0. In a parent 300 pixels wide, a child at 250 with a width of 60 ends at 310 and
        // fails.
        const wxRect inside(wxPoint(0, 0), window->GetClientSize());
        EXPECT_TRUE(inside.Contains(child->GetRect()))
            << child->GetName() << " \"" << child->GetLabel() << "\" at " << child->GetRect().x
            << "," << child->GetRect().y << " " << child->GetRect().width << "x"
            << child->GetRect().height << " in " << window->GetName();
        ExpectNothingClipped(child);
    }
}

} // namespace

TEST_P(Screenshots, BeginSettingsAndOffer) {
    const std::wstring lang = wxString(GetParam()).ToStdWstring();
    // Without compositing WebKit draws into the window itself, where the capture sees it.
    setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 1);
    RegisterOfferPages();
    auto sample = std::make_shared<SampleSettings>(L"/opt/Olvaren/Pellamor");
    client.testSettings->folder = sample->GetFolder();
    client.testSettings->options = sample->GetOptions();
    client.testSettings->required = sample->GetRequiredOptions();
    client.testSettings->front = sample->GetFrontOption();
    client.testOffers->pages = {SampleOfferAddresses()[0]};
    Open({L"/noadmin=1", L"/lang=" + lang});
    const wxString folder = ScreenshotFolder() + "/";
    const wxString suffix = "-" + wxString(GetParam()) + ".png";

    ExpectNothingClipped(manager->GetBeginScreen());
    EXPECT_TRUE(SaveScreenshot(window, folder + "install-begin" + suffix));

    manager->ShowScreen(manager->GetSettingsScreen());
    Pump(std::chrono::milliseconds(300));
    ExpectNothingClipped(manager->GetSettingsScreen());
    EXPECT_TRUE(SaveScreenshot(window, folder + "install-settings" + suffix));

    OfferScreen* offer = manager->GetOfferScreen();
    bool loaded = false;
    // Bound before ShowFirstOffer, so that a quick load is not missed.
    offer->webView->Bind(wxEVT_WEBVIEW_LOADED, [&loaded](wxWebViewEvent& event) {
        loaded = true;
        event.Skip();
    });
    ASSERT_TRUE(offer->ShowFirstOffer());
    manager->ShowScreen(offer);
    EXPECT_TRUE(WaitFor([&] { return loaded; }, std::chrono::milliseconds(10000)));
    // The loaded event does not mean that the page is already painted, so the picture waits a
    // little longer.
    Pump(std::chrono::milliseconds(500));
    ExpectNothingClipped(offer);
    EXPECT_TRUE(SaveScreenshot(window, folder + "install-offer" + suffix));
}

INSTANTIATE_TEST_SUITE_P(Languages, Screenshots, testing::Values("en", "de", "ja", "ru"),
                         [](const testing::TestParamInfo<const char*>& row) {
                             // Makes the language the end of the test's name, as in
                             // Languages/Screenshots.BeginSettingsAndOffer/ja.
                             return std::string(row.param);
                         });
