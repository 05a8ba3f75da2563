// The begin, settings and offer screens in every language: no text cut off, and screenshots in
// English, German, Japanese and Russian.
#include <gtest/gtest.h>

#include <cstdlib>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/hyperlink.h>
// After the general header, which it needs.
#include <wx/generic/hyperlink.h>

#include <wx/stattext.h>
#include <wx/webview.h>

#include "demo/install/offer_pages.h"
#include "demo/install/sample_client.h"
#include "gui/install/install_window.h"
#include "ui/check_box.h"
#include "ui/install_screens.h"
#include "ui/lang_selector.h"
#include "ui/offer_screen.h"

using namespace install_test;

namespace {

// The begin, settings and offer screens in one language, saved as
// <screenshots>/install-<screen>-<lang>.png, with the sample's settings and offer page.
class Screenshots : public InstallWindow, public testing::WithParamInterface<const char*> {};

// The text control shows: a check box its wrapped label, the language control its selection.
wxString ShownText(wxWindow* control) {
    if (auto* choice = dynamic_cast<wxChoice*>(control)) {
        return choice->GetStringSelection();
    }
    if (auto* box = dynamic_cast<CheckBox*>(control); box != nullptr && box->GetWrapper()) {
        return box->GetWrapper()->text;
    }
    return control->GetLabel();
}

// The text of control, measured in its font, fits the space the control got, and no parent
// cuts the control off.
void ExpectFits(wxWindow* control) {
    SCOPED_TRACE(
        (wxString(control->GetClassInfo()->GetClassName()) + " \"" + control->GetLabel() + "\"")
            .utf8_string());
    wxClientDC dc(control);
    dc.SetFont(control->GetFont());
    wxCoord width = 0;
    wxCoord height = 0;
    dc.GetMultiLineTextExtent(ShownText(control), &width, &height);
    wxSize space = control->GetClientSize();
    if (dynamic_cast<LangSelector*>(control) != nullptr) {
        space.x -= 2 + 24; // the text starts at 2; the arrow takes the last 24 pixels
    } else if (dynamic_cast<CheckBox*>(control) != nullptr) {
        space.x -= 28; // the square and its gap
    }
    EXPECT_LE(width, space.x);
    EXPECT_LE(height, space.y);
    const wxRect rect = control->GetScreenRect();
    for (wxWindow* parent = control->GetParent(); parent != nullptr && !parent->IsTopLevel();
         parent = parent->GetParent()) {
        const wxRect area(parent->GetClientAreaOrigin() + parent->GetScreenPosition(),
                          parent->GetClientSize());
        EXPECT_TRUE(area.Contains(rect)) << "outside " << parent->GetName();
    }
}

void ExpectNothingClipped(wxWindow* window) {
    for (wxWindow* child : window->GetChildren()) {
        if (!child->IsShown() || child->IsTopLevel()) {
            continue;
        }
        const bool hasText = dynamic_cast<wxStaticText*>(child) != nullptr ||
                             dynamic_cast<wxButton*>(child) != nullptr ||
                             dynamic_cast<wxChoice*>(child) != nullptr ||
                             dynamic_cast<wxCheckBox*>(child) != nullptr ||
                             dynamic_cast<wxGenericHyperlinkCtrl*>(child) != nullptr;
        if (hasText && !ShownText(child).empty()) {
            ExpectFits(child);
        }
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
    offer->webView->Bind(wxEVT_WEBVIEW_LOADED, [&loaded](wxWebViewEvent& event) {
        loaded = true;
        event.Skip();
    });
    ASSERT_TRUE(offer->ShowFirstOffer());
    manager->ShowScreen(offer);
    EXPECT_TRUE(WaitFor([&] { return loaded; }, std::chrono::milliseconds(10000)));
    Pump(std::chrono::milliseconds(500));
    ExpectNothingClipped(offer);
    EXPECT_TRUE(SaveScreenshot(window, folder + "install-offer" + suffix));
}

INSTANTIATE_TEST_SUITE_P(Languages, Screenshots, testing::Values("en", "de", "ja", "ru"),
                         [](const testing::TestParamInfo<const char*>& row) {
                             return std::string(row.param);
                         });

using InstallLayout = InstallWindow;

TEST_F(InstallLayout, NoTextIsCutOffInAnyLanguage) {
    RegisterOfferPages();
    auto sample = std::make_shared<SampleSettings>(L"/opt/Olvaren/Pellamor");
    client.testSettings->options = sample->GetOptions();
    client.testSettings->required = sample->GetRequiredOptions();
    client.testSettings->front = sample->GetFrontOption();
    client.testOffers->pages = {SampleOfferAddresses()[0]};
    Open();
    // The space of the borderless window on Windows: the window manager here takes a pixel on
    // each side for its frame.
    ASSERT_TRUE(SetClientSizeAndWait(window, wxSize(800, 600)))
        << window->GetClientSize().x << "x" << window->GetClientSize().y;
    Screen* const screens[] = {manager->GetBeginScreen(), manager->GetSettingsScreen(),
                               manager->GetOfferScreen()};
    const auto& languages = translations->GetLanguages();
    for (std::size_t index = 0; index < languages.size(); ++index) {
        translations->SelectLanguage(index);
        for (Screen* screen : screens) {
            SCOPED_TRACE(wxString(languages[index].code).utf8_string() + " " +
                         screen->GetClassInfo()->GetClassName());
            manager->ShowScreen(screen);
            Pump(std::chrono::milliseconds(100));
            ExpectNothingClipped(window);
        }
    }
}
