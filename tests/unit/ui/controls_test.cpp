/*
 * Drives the program's controls in a real, shown window and checks their sizes, colours, focus and
 * events. A test creates its controls on the fixture's panel, adds them to the sizer where layout
 * matters, and calls Show before it uses the pointer, the keyboard or a screen capture. Input goes
 * through simulated user actions where the system can deliver it, and through hand-made events
 * sent straight to a control where it can't. Since real input arrives asynchronously, tests wait
 * for a state and often pump events a little longer to catch an unwanted second reaction.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <wx/dcscreen.h>
#include <wx/frame.h>
#include <wx/hyperlink.h>
// After the general header, which it needs.
#include <wx/generic/hyperlink.h>

#include <wx/image.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

#include "config/config.h"
#include "config/languages.h"
#include "i18n/translate_manager.h"
#include "support/gui/gui_test.h"
#include "support/gui/user_actions.h"
#include "ui/check_box.h"
#include "ui/horizontal_line.h"
#include "ui/lang_selector.h"
#include "ui/links.h"
#include "ui/styled_button.h"
#include "ui/theme.h"

namespace {

/// A shown frame with a white panel and a vertical sizer to put controls into.
class ControlsTest : public testing::Test {
protected:
    // The button style and accent are global and other tests change them, so the built-in branding
    // is applied anew before any control is created.
    void SetUp() override {
        ApplyBrandingColours(BrandingDictionary);
        frame = new wxFrame(nullptr, wxID_ANY, "controls", wxPoint(50, 50), wxSize(600, 400));
        panel = new wxPanel(frame);
        panel->SetBackgroundColour(White);
        sizer = new wxBoxSizer(wxVERTICAL);
        panel->SetSizer(sizer);
    }

    // Destroying a top-level window is deferred to the event loop, so pumping is what removes the
    // frame before the next test opens its own.
    void TearDown() override {
        frame->Destroy();
        Pump();
    }

    // Call it after the controls are in the sizer: the layout runs once here, and positions and
    // sizes read earlier aren't final.
    void Show() {
        panel->Layout();
        ShowAndWait(frame);
    }

    /// Counts the clicks the button delivers.
    void CountClicks(wxWindow* button) {
        button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ++clicks; });
    }

    // Measures with the screen's device context, so expected widths follow the font that is really
    // in use instead of fixed numbers that would differ between machines.
    int TextWidth(const wxString& text, const wxFont& font) const {
        wxScreenDC dc;
        dc.SetFont(font);
        return dc.GetTextExtent(text).GetWidth();
    }

    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
    wxBoxSizer* sizer = nullptr;
    int clicks = 0;
    wxUIActionSimulator simulator;
};

// Gives screen coordinates, as the pointer simulation needs. A 180 by 48 button at (90, 130)
// yields (180, 154).
wxPoint Centre(wxWindow* window) {
    const wxRect area = window->GetScreenRect();
    return area.GetPosition() + wxSize(area.GetWidth() / 2, area.GetHeight() / 2);
}

// Yields the form "#RRGGBB" in upper case, so expected values must be spelled that way.
std::string Hex(const wxColour& colour) {
    return colour.GetAsString(wxC2S_HTML_SYNTAX).ToStdString();
}

std::string PixelAt(const wxImage& image, int x, int y) {
    return Hex(wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)));
}

} // namespace

// The inset isn't added gradually. With a 60 pixel label, a minimum of 61 gives 61, but a minimum
// of 60 or 59 gives 60 + 2 * 20 = 100.
TEST_F(ControlsTest, ButtonWidthFollowsTheWidthRule) {
    auto* button = new StyledButton(panel, "Uninstall");
    button->SetFont(Font15Medium);
    const int textWidth = TextWidth("Uninstall", Font15Medium);
    struct Case {
        const char* name;
        int minWidth;
        int expected;
    };
    const Case cases[] = {
        {"label narrower than the minimum: the minimum", textWidth + 1, textWidth + 1},
        {"label as wide as the minimum: inset on both sides", textWidth, textWidth + 40},
        {"label wider than the minimum: inset on both sides", textWidth - 1, textWidth + 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        button->SetWidthRule(c.minWidth, 20);
        EXPECT_EQ(button->GetBestSize().GetWidth(), c.expected);
    }
}

TEST_F(ControlsTest, PrimaryButtonsAre180OrLabelPlus40WideAnd48High) {
    // A short label stays below 180 pixels, a long one goes beyond.
    const wxString shortLabel = "Close";
    const wxString longLabel = "Uninstall the program and every file it left";
    auto* shortButton = CreatePrimaryButton(panel, shortLabel);
    auto* longButton = CreatePrimaryButton(panel, longLabel);
    sizer->Add(shortButton, 0, 0, 0);
    sizer->Add(longButton, 0, 0, 0);
    Show();
    // The two labels must fall on different sides of 180 in the font in use; otherwise the size
    // checks below would exercise one branch twice.
    ASSERT_LT(TextWidth(shortLabel, Font15Medium), 180);
    ASSERT_GT(TextWidth(longLabel, Font15Medium), 180);
    EXPECT_EQ(shortButton->GetSize(), wxSize(180, 48));
    EXPECT_EQ(longButton->GetSize(), wxSize(TextWidth(longLabel, Font15Medium) + 40, 48));
}

TEST_F(ControlsTest, ButtonColoursFollowThePointerWithTheBuiltInBranding) {
    auto* button = CreatePrimaryButton(panel, "Uninstall");
    sizer->AddSpacer(40);
    sizer->Add(button, 0, wxLEFT, 40);
    Show();
    // Captures anew at each call, so it reads the colour of the current state. For a 48 pixel high
    // button it samples the point (6, 24).
    const auto bodyOnScreen = [button] {
        // Left of the label, away from the rounded corners.
        return PixelAt(CaptureWindow(button), 6, button->GetSize().GetHeight() / 2);
    };
    EXPECT_EQ(bodyOnScreen(), "#01B8EB");
    EXPECT_EQ(Hex(button->LabelColour()), "#FFFFFF");

    // The state is awaited before the capture, because the pointer's arrival reaches the button
    // through the event loop.
    user::MoveTo(Centre(button));
    ASSERT_TRUE(WaitFor([button] { return button->GetState() == ButtonState::Hover; }));
    EXPECT_EQ(bodyOnScreen(), "#018FD1");
    EXPECT_EQ(Hex(button->LabelColour()), "#FFFFFF");

    // The left button stays down until Release, so the press colour can be captured in between.
    user::PressAt(Centre(button), [button] { return button->GetState() == ButtonState::Pressed; });
    EXPECT_EQ(bodyOnScreen(), "#01CEF9");
    EXPECT_EQ(Hex(button->LabelColour()), "#FFFFFF");
    user::Release([button] { return button->GetState() == ButtonState::Hover; });
}

TEST_F(ControlsTest, ReleaseOutsideAfterPressInsideDoesNotClick) {
    auto* button = CreatePrimaryButton(panel, "Uninstall");
    sizer->AddSpacer(40);
    sizer->Add(button, 0, wxLEFT, 40);
    CountClicks(button);
    Show();
    user::PressAt(Centre(button), [button] { return button->GetState() == ButtonState::Pressed; });
    // The centre is 24 pixels above the lower edge of a 48 pixel high button, so this ends 126
    // pixels below it.
    user::MoveTo(Centre(button) + wxSize(0, 150));
    Pump(std::chrono::milliseconds(200));
    EXPECT_EQ(button->GetState(), ButtonState::Pressed) << "keeps the press colour outside";
    // Letting go outside must lead to Normal, not to Hover as a release on the button does.
    user::Release([button] { return button->GetState() == ButtonState::Normal; });
    Pump(std::chrono::milliseconds(200));
    EXPECT_EQ(button->GetState(), ButtonState::Normal);
    EXPECT_EQ(clicks, 0);
}

TEST_F(ControlsTest, ClicksOfSimpleAndDoubleClicks) {
    auto* button = CreatePrimaryButton(panel, "Uninstall");
    sizer->AddSpacer(40);
    sizer->Add(button, 0, wxLEFT, 40);
    CountClicks(button);
    Show();
    user::Click(button);
    // The single click is settled and the count reset before the double click starts, so the 3
    // expected below belong to the double click alone.
    EXPECT_TRUE(WaitFor([this] { return clicks == 1; }));
    clicks = 0;
    // First release, the double-click message, second release. The pointer is on the button
    // already, and the button shows it; the double click comes apart from the single one.
    Pump(std::chrono::milliseconds(700));
    ASSERT_TRUE(WaitFor([button] { return button->GetState() == ButtonState::Hover; }));
    user::DoubleClick(button, [this] { return clicks == 3; });
    // The wait above ends as soon as the third click arrives; the extra time would reveal a
    // fourth.
    Pump(std::chrono::milliseconds(300));
    EXPECT_EQ(clicks, 3);
}

TEST_F(ControlsTest, PressOutsideReleaseOnTheButtonClicksOnce) {
    auto* button = CreatePrimaryButton(panel, "Uninstall");
    sizer->Add(button, 0, 0, 0);
    CountClicks(button);
    Show();
    // X11 grabs the pointer for the window under a press, so a press elsewhere never lets the
    // button see the release natively: the button's handlers get the events the system sends
    // on Windows (the pointer enters, the left button goes up) directly.
    wxMouseEvent enter(wxEVT_ENTER_WINDOW);
    // A hand-made event carries no source, so the button is set as its sender, as the toolkit
    // would do.
    enter.SetEventObject(button);
    button->ProcessWindowEvent(enter);
    wxMouseEvent release(wxEVT_LEFT_UP);
    release.SetEventObject(button);
    // Handlers run before this call returns, so the count and the state can be checked without
    // waiting.
    button->ProcessWindowEvent(release);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button->GetState(), ButtonState::Hover);
}

TEST_F(ControlsTest, EnterAndSpaceOnTheFocusedButtonClickOnce) {
    auto* other = CreatePrimaryButton(panel, "Cancel");
    auto* button = CreatePrimaryButton(panel, "Uninstall");
    sizer->Add(other, 0, 0, 0);
    sizer->Add(button, 0, 0, 0);
    CountClicks(button);
    Show();
    struct Case {
        const char* name;
        int key;
    };
    for (const Case c : {Case{"Enter", WXK_RETURN}, Case{"Space", WXK_SPACE}}) {
        SCOPED_TRACE(c.name);
        // Both keys use the same counter, so it starts at zero for either of them.
        clicks = 0;
        button->SetFocus();
        ASSERT_TRUE(WaitFor([button] { return button->HasFocus(); }));
        simulator.Char(c.key);
        EXPECT_TRUE(WaitFor([this] { return clicks == 1; }));
        // One key stroke arrives as several events (down, character, up). The pause shows whether
        // a later one causes a second click.
        Pump(std::chrono::milliseconds(400));
        EXPECT_EQ(clicks, 1);
    }
    // Tab moves the focus between the buttons.
    other->SetFocus();
    ASSERT_TRUE(WaitFor([other] { return other->HasFocus(); }));
    // Tab follows the order in which the controls were created, so it goes from Cancel to
    // Uninstall.
    simulator.Char(WXK_TAB);
    EXPECT_TRUE(WaitFor([button] { return button->HasFocus(); }));
}

TEST_F(ControlsTest, CheckBoxSizeAndWrapping) {
    auto* check = new CheckBox(panel, "Add shortcut to desktop");
    wxScreenDC dc;
    dc.SetFont(check->GetFont());
    const wxSize text = dc.GetTextExtent("Add shortcut to desktop");
    // Unwrapped, the box needs 39 pixels beside the label and is at least 18 high, even where the
    // font is lower than that.
    EXPECT_EQ(check->GetMinSize(), wxSize(text.GetWidth() + 39, std::max(text.GetHeight(), 18)));

    const wxString longLabel =
        "Add software to Windows Firewall white list and to every list of trusted programs "
        "that the system keeps for its users";
    check->SetLabel(longLabel);
    // The given width covers the whole control and the text gets 28 less: 394 - 28 = 366.
    check->EnableWrap(394);
    ASSERT_NE(check->GetWrapper(), nullptr);
    EXPECT_EQ(check->GetWrapper()->width, 366);
    // Used for both labels, so it reads the wrapper anew instead of keeping one from before the
    // label change.
    const auto expectWrappedAt366 = [&] {
        const Wrapper& wrapper = *check->GetWrapper();
        EXPECT_GT(wrapper.lineBreaks, 0);
        int lines = 1;
        // The null escape character turns off wxSplit's backslash handling, so the text is cut at
        // line breaks alone.
        for (const auto& line : wxSplit(wrapper.text, '\n', '\0')) {
            EXPECT_LE(dc.GetTextExtent(line).GetWidth(), 366) << line;
            ++lines;
        }
        // The count starts at 1 and grows per piece: two breaks give three pieces, so lines is 4
        // and 4 - 1 equals 2 + 1.
        EXPECT_EQ(lines - 1, wrapper.lineBreaks + 1);
        const int lineHeight = std::max(dc.GetTextExtent(check->GetLabelText()).GetHeight(), 18);
        // The height grows by whole lines: with 20 pixel lines and two breaks it is 60.
        EXPECT_EQ(check->GetMinSize().GetHeight(), lineHeight * (wrapper.lineBreaks + 1));
    };
    expectWrappedAt366();
    // Wrapping outlives a label change. The new text is broken at the same 366 pixels without
    // another EnableWrap call.
    check->SetLabel(longLabel + " and more words at the end");
    EXPECT_EQ(check->GetWrapper()->width, 366);
    EXPECT_TRUE(check->GetWrapper()->text.EndsWith("at the end"));
    expectWrappedAt366();
}

TEST_F(ControlsTest, CheckedCheckBoxShowsTheAccentColour) {
    auto* check = new CheckBox(panel, "Add shortcut to desktop");
    sizer->AddSpacer(20);
    sizer->Add(check, 0, wxLEFT, 20);
    Show();
    // Samples the same spot before and after the click, 6 pixels above the middle row, so a
    // different colour can only come from the changed state.
    const auto squareOnScreen = [check] {
        return PixelAt(CaptureWindow(check), 9, check->GetSize().GetHeight() / 2 - 6);
    };
    EXPECT_EQ(squareOnScreen(), "#CFD8DC");
    user::Click(check);
    ASSERT_TRUE(WaitFor([check] { return check->GetValue(); }));
    // This is the accent, which the built-in branding takes from its button colour.
    EXPECT_EQ(squareOnScreen(), "#01B8EB");
}

TEST_F(ControlsTest, LanguageControlShowsTheNamesAndSwitches) {
    auto translations =
        std::make_shared<TranslateManager>(L"Pellamor", LanguageSelection{L"", catalogLanguages});
    int switches = 0;
    // The listener is set before the selector is used, so it would also count a switch caused by
    // creating or showing the control.
    translations->SetLanguageChangedListener([&switches] { ++switches; });
    auto* selector = new LangSelector(panel, translations);
    sizer->Add(selector, 0, 0, 0);
    Show();
    EXPECT_EQ(selector->GetStringSelection(), "  English");
    ASSERT_GT(selector->GetCount(), 1u);
    // The two leading spaces are part of the list entries, so code that compares or looks up a
    // selection must reckon with them.
    for (unsigned int i = 0; i < selector->GetCount(); ++i) {
        EXPECT_TRUE(selector->GetString(i).StartsWith("  ")) << i;
    }

    // What the native list sends when the user picks the second language.
    selector->SetSelection(1);
    wxCommandEvent choice(wxEVT_CHOICE, selector->GetId());
    choice.SetEventObject(selector);
    choice.SetInt(1);
    selector->ProcessWindowEvent(choice);
    EXPECT_EQ(switches, 1);
    EXPECT_EQ(translations->LanguageChoices().selected, 1u);
}

TEST_F(ControlsTest, TextLinks) {
    std::vector<std::wstring> opened;
    // Addresses are recorded instead of being handed to a browser, so a row can show both what is
    // opened and that nothing is.
    SetBrowserOpener([&opened](const std::wstring& url) { opened.push_back(url); });
    struct Case {
        const char* name;
        Link link;
        bool created;
        const char* shown;
        bool opens;
    };
    // The http and https rows are followed. A local path or a file address still gets a visible
    // control, but a click on it must open nothing.
    const Case cases[] = {
        {"text and address",
         {L"https://example.org/terms", L"License agreement"},
         true,
         "License agreement",
         true},
        {"empty text shows the address",
         {L"http://example.org/", L""},
         true,
         "http://example.org/",
         true},
        {"empty address: no control", {L"", L"Privacy policy"}, false, "", false},
        {"a program path is not opened",
         {L"C:\\Windows\\notepad.exe", L"notes"},
         true,
         "notes",
         false},
        {"a file address is not opened", {L"file:///etc/passwd", L"file"}, true, "file", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        opened.clear();
        // The result is null when the link has no address, so callers must check it before they
        // use the control.
        wxGenericHyperlinkCtrl* control = CreateTextLink(panel, c.link);
        ASSERT_EQ(control != nullptr, c.created);
        if (control == nullptr) {
            continue;
        }
        EXPECT_EQ(control->GetLabel(), c.shown);
        // The link reacts to the release by itself; no press has to come before it.
        wxMouseEvent release(wxEVT_LEFT_UP);
        release.SetEventObject(control);
        control->ProcessWindowEvent(release);
        // Comparing the whole list also fails when one click opens the address twice.
        EXPECT_EQ(opened,
                  c.opens ? std::vector<std::wstring>{c.link.url} : std::vector<std::wstring>{});
    }
}

TEST_F(ControlsTest, BackLinkInvokesItsActionOnRelease) {
    int backs = 0;
    sizer->AddSpacer(20);
    sizer->Add(CreateBackLink(panel, [&backs] { ++backs; }), 0, wxLEFT, 20);
    Show();
    wxWindow* link = nullptr;
    // The link is looked up among the panel's children by the toolkit's default name for
    // hyperlinks. With several links the last one would win, so the panel holds just this one.
    for (wxWindow* child : panel->GetChildren()) {
        if (child->GetName() == "hyperlink") {
            link = child;
        }
    }
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->GetLabel(), "Back");
    user::Click(link);
    EXPECT_TRUE(WaitFor([&backs] { return backs == 1; }));
    // Leaves time for a second call of the action before the count is checked again.
    Pump(std::chrono::milliseconds(200));
    EXPECT_EQ(backs, 1);
}

TEST_F(ControlsTest, OnePixelLine) {
    auto* line = new HorizontalLine(panel, BlueGrey800, 1);
    sizer->AddSpacer(20);
    // Proportion 0 keeps the height at 1, while wxEXPAND stretches the line over the panel's full
    // width.
    sizer->Add(line, 0, wxEXPAND, 0);
    sizer->AddSpacer(20);
    Show();
    EXPECT_EQ(line->GetSize().GetHeight(), 1);
    EXPECT_EQ(line->GetSize().GetWidth(), panel->GetClientSize().GetWidth());
    // The 20 pixel spacer puts the line in row 20, so the white rows 19 and 21 prove that it is
    // exactly one pixel thick and in place.
    const wxImage shown = CaptureWindow(panel);
    EXPECT_EQ(PixelAt(shown, 100, 20), "#37474F");
    EXPECT_EQ(PixelAt(shown, 100, 19), "#FFFFFF");
    EXPECT_EQ(PixelAt(shown, 100, 21), "#FFFFFF");
}

// The controls are created in the order in which Tab should visit them: button, check box, link.
TEST_F(ControlsTest, TabReachesButtonsCheckBoxesAndLinksAndSpaceFollowsTheBackLink) {
    int backs = 0;
    auto* button = CreatePrimaryButton(panel, "Uninstall");
    auto* check = new CheckBox(panel, "Add shortcut to desktop");
    sizer->Add(button, 0, 0, 0);
    sizer->Add(check, 0, 0, 0);
    sizer->Add(CreateBackLink(panel, [&backs] { ++backs; }), 0, 0, 0);
    Show();
    wxWindow* link = nullptr;
    for (wxWindow* child : panel->GetChildren()) {
        if (child->GetName() == "hyperlink") {
            link = child;
        }
    }
    ASSERT_NE(link, nullptr);
    button->SetFocus();
    ASSERT_TRUE(WaitFor([button] { return button->HasFocus(); }));
    // The focus is awaited after each Tab, because the next key goes to whatever has the focus at
    // that moment.
    simulator.Char(WXK_TAB);
    EXPECT_TRUE(WaitFor([check] { return check->HasFocus(); }));
    simulator.Char(WXK_TAB);
    EXPECT_TRUE(WaitFor([link] { return link->HasFocus(); }));
    simulator.Char(WXK_SPACE);
    EXPECT_TRUE(WaitFor([&backs] { return backs == 1; }));
    Pump(std::chrono::milliseconds(200));
    EXPECT_EQ(backs, 1);
}
