// The begin, settings and offer screens in every language: no text cut off, and screenshots in
// English, German, Japanese and Russian.
#include <gtest/gtest.h>

#include <cstdio>

#include <wx/utils.h>

#include <wx/webview.h>

#include "demo/install/offer_pages.h"
#include "demo/install/sample_client.h"
#include "gui/install/install_window.h"
#include "support/gui/clipped_texts.h"
#include "support/gui/high_contrast.h"
#include "support/gui/test_platform.h"
#include "ui/install_screens.h"
#include "ui/offer_screen.h"

using namespace install_test;

namespace {

// The begin, settings and offer screens in one language, saved as
// <screenshots>/install-<screen>-<lang>.png, with the sample's settings and offer page; each
// picture must show its logo on the brand colour and every text in ink (PictureProblems).
class Screenshots : public InstallWindow, public testing::WithParamInterface<const char*> {};

} // namespace

TEST_P(Screenshots, BeginSettingsAndOffer) {
    const std::wstring lang = wxString(GetParam()).ToStdWstring();
    // Without compositing WebKit draws into the window itself, where the capture sees it.
    wxSetEnv("WEBKIT_DISABLE_COMPOSITING_MODE", "1");
    RegisterOfferPages();
    auto sample = std::make_shared<SampleSettings>(SampleInstallFolder());
    client.testSettings->folder = sample->GetFolder();
    client.testSettings->options = sample->GetOptions();
    client.testSettings->required = sample->GetRequiredOptions();
    client.testSettings->front = sample->GetFrontOption();
    client.testOffers->pages = {SampleOfferAddresses()[0]};
    Open({L"/noadmin=1", L"/lang=" + lang});
    const wxString folder = ScreenshotFolder() + "/";
    const wxString suffix = "-" + wxString(GetParam()) + ".png";

    EXPECT_EQ(ClippedTexts(manager->GetBeginScreen()), "");
    SaveCheckedScreenshot(window, folder + "install-begin" + suffix);

    manager->ShowScreen(manager->GetSettingsScreen());
    Pump(std::chrono::milliseconds(300));
    EXPECT_EQ(ClippedTexts(manager->GetSettingsScreen()), "");
    SaveCheckedScreenshot(window, folder + "install-settings" + suffix);

    if (RunsUnderWine()) {
        std::printf("left out: the offer screen's picture (Wine has no web engine here)\n");
        return;
    }
    OfferScreen* offer = manager->GetOfferScreen();
    bool loaded = false;
    offer->webView->Bind(wxEVT_WEBVIEW_LOADED, [&loaded](wxWebViewEvent& event) {
        loaded = true;
        event.Skip();
    });
    ASSERT_TRUE(offer->ShowFirstOffer());
    manager->ShowScreen(offer);
    EXPECT_TRUE(WaitFor([&] { return loaded; }, std::chrono::milliseconds(10000)));
    Pump(std::chrono::milliseconds(500));
    EXPECT_EQ(ClippedTexts(offer), "");
    SaveCheckedScreenshot(window, folder + "install-offer" + suffix);
}

INSTANTIATE_TEST_SUITE_P(Languages, Screenshots, testing::Values("en", "de", "ja", "ru"),
                         [](const testing::TestParamInfo<const char*>& row) {
                             return std::string(row.param);
                         });

class HighContrastScreens : public InstallWindow,
                            public testing::WithParamInterface<const char*> {};

// The begin and settings screens in the system's colours, with High Contrast on from the start,
// saved as install-contrast-<screen>-<lang>.png.
TEST_P(HighContrastScreens, BeginAndSettingsDrawInTheSystemColours) {
    const std::wstring lang = wxString(GetParam()).ToStdWstring();
    const testing_support::HighContrast contrast;
    client.testSettings->front.checked = true;
    Open({L"/noadmin=1", L"/lang=" + lang});
    ASSERT_TRUE(InHighContrast());
    const wxString folder = ScreenshotFolder() + "/";
    const wxString suffix = "-" + wxString(GetParam()) + ".png";
    testing_support::SaveContrastShot(window, folder + "install-contrast-begin" + suffix, contrast);
    manager->ShowScreen(manager->GetSettingsScreen());
    testing_support::SaveContrastShot(window, folder + "install-contrast-settings" + suffix,
                                      contrast);
}

INSTANTIATE_TEST_SUITE_P(Languages, HighContrastScreens, testing::Values("en", "ru"),
                         [](const testing::TestParamInfo<const char*>& row) {
                             return std::string(row.param);
                         });

using InstallLayout = InstallWindow;

TEST_F(InstallLayout, NoTextIsCutOffInAnyLanguage) {
    RegisterOfferPages();
    auto sample = std::make_shared<SampleSettings>(SampleInstallFolder());
    client.testSettings->options = sample->GetOptions();
    client.testSettings->required = sample->GetRequiredOptions();
    client.testSettings->front = sample->GetFrontOption();
    client.testOffers->pages = {SampleOfferAddresses()[0]};
    Open();
    // 800 × 600 at the display's scale; the window manager here takes a pixel on each side for
    // its frame, so the client area is set to the space of the borderless window on Windows.
    EXPECT_EQ(window->GetSize(), AtTestDpi(wxSize(800, 600)));
    ASSERT_TRUE(SetClientSizeAndWait(window, AtTestDpi(wxSize(800, 600))))
        << window->GetClientSize().x << "x" << window->GetClientSize().y;
    Screen* const screens[] = {manager->GetBeginScreen(), manager->GetSettingsScreen(),
                               manager->GetOfferScreen()};
    const auto& languages = translations->GetLanguages();
    for (std::size_t index = 0; index < languages.size(); ++index) {
        if (LanguageLeftOut(languages[index].code)) {
            continue;
        }
        translations->SelectLanguage(index);
        for (Screen* screen : screens) {
            SCOPED_TRACE(wxString(languages[index].code).utf8_string() + " " +
                         screen->GetClassInfo()->GetClassName());
            manager->ShowScreen(screen);
            Pump(std::chrono::milliseconds(100));
            EXPECT_EQ(ClippedTexts(window), "");
        }
    }
}
