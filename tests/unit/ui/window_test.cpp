/*
 * Checks the main window as a user meets it: size and place, header modes, dragging, closing,
 * language choice, keyboard focus and the questions it asks. The fixture opens a MainWindow over a
 * small screen manager, with the translations shared by both the window and the test. Tests then
 * act through simulated input or hand-made events and read the result from the header, the manager
 * or the recorded dialogs. A window may close during its own test, so its survival is judged
 * through a weak reference. Guarded actions are also tested alone, with a fake product and no
 * window.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include <wx/bmpbuttn.h>
#include <wx/display.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include "config/config.h"
#include "config/languages.h"
#include "flow/install_settings.h"
#include "flow/launch_control.h"
#include "i18n/translate_manager.h"
#include "support/gui/gui_test.h"
#include "support/gui/test_platform.h"
#include "support/gui/user_actions.h"
#include "ui/check_box.h"
#include "ui/install_screens.h"
#include "ui/lang_selector.h"
#include "ui/links.h"
#include "ui/main_window.h"
#include "ui/screen.h"
#include "ui/screen_manager.h"
#include "ui/styled_button.h"
#include "ui/theme.h"
#include "ui/window_header.h"

namespace {

ProductTexts TextsWithTagLine() {
    ProductTexts texts = BuildProductTexts(BrandingDictionary, 1);
    // The built-in tag line is empty; dragging from it needs one.
    texts.thesis = L"Drivers kept up to date";
    return texts;
}

/// A flow of one screen with one button.
class OneScreenManager : public ScreenManager {
public:
    // There is no launch control here, so tests of guarded actions use a manager of their own
    // further down.
    OneScreenManager() : ScreenManager(TextsWithTagLine(), nullptr, {}) {}

    // The screen is set as current here, so GetCurrent has an answer even before a test calls
    // ShowScreen.
    void BuildScreens(wxBoxSizer* sizer) override {
        screen = new Screen(this);
        screen->SetBackgroundColour(White);
        auto* button = CreatePrimaryButton(screen, "Close");
        // The action is read from the screen at the click, not when the button is built, so one
        // assigned later is used too.
        button->Bind(wxEVT_BUTTON,
                     [this](wxCommandEvent&) { InvokeAction(screen->primaryAction); });
        auto* column = new wxBoxSizer(wxVERTICAL);
        // Equal stretch above and below keeps the two controls in the vertical middle.
        column->AddStretchSpacer(1);
        column->Add(button, 0, wxALIGN_CENTER_HORIZONTAL, 0);
        column->Add(CreateBackLink(screen, {}), 0, wxALIGN_CENTER_HORIZONTAL, 0);
        column->AddStretchSpacer(1);
        screen->SetSizer(column);
        sizer->Add(screen, 1, wxEXPAND, 0);
        current = screen;
    }

    // Not owned: the screen is a toolkit window and goes with its parent, so the pointer is valid
    // just as long as the main window exists.
    Screen* screen = nullptr;
};

// Gives each test a fresh window at a known place. Use `window` while it must exist and `weak`
// once it may have closed, as the plain pointer isn't cleared.
class WindowTest : public testing::Test {
protected:
    // Colours come first, since controls are created along with the window. The weak reference is
    // set last, once the window has been shown.
    void SetUp() override {
        ApplyBrandingColours(BrandingDictionary);
        translations = std::make_shared<TranslateManager>(L"Pellamor",
                                                          LanguageSelection{L"", catalogLanguages});
        window = new MainWindow("Olvaren Pellamor Uninstall", manager, translations);
        window->Move(100, 100);
        header = window->GetHeader();
        ShowAndWait(window);
        weak = window;
    }

    void TearDown() override {
        // A test may have closed the window already; the reference is then empty and there is
        // nothing left to destroy.
        if (weak) {
            weak->SetCloseMode(CloseMode::CloseAtOnce);
            weak->Destroy();
        }
        // Lets the deferred deletion happen now, while the manager and the translations still
        // exist.
        Pump();
    }

    // A closed window is deleted later, from the event loop, so this has to wait and not just look
    // once.
    bool WindowGone() {
        return WaitFor([this] { return !weak; });
    }

    static wxPoint Centre(wxWindow* target) {
        const wxRect area = target->GetScreenRect();
        return area.GetPosition() + wxSize(area.GetWidth() / 2, area.GetHeight() / 2);
    }

    // Lives in the fixture and not in SetUp, because the window works with it by reference until
    // TearDown.
    OneScreenManager manager;
    std::shared_ptr<TranslateManager> translations;
    MainWindow* window = nullptr;
    // Becomes empty by itself when the window is deleted, which is how the tests tell a closed
    // window from an open one.
    wxWeakRef<MainWindow> weak;
    WindowHeader* header = nullptr;
    wxUIActionSimulator simulator;
};

} // namespace

TEST_F(WindowTest, WindowIs800By600WithTheHeaderOnTop) {
    EXPECT_EQ(window->GetSize(), wxSize(800, 600));
    EXPECT_FALSE(window->HasFlag(wxCAPTION));
    EXPECT_EQ(header->GetSize(), wxSize(800, 80));
    // The container takes what the header leaves: it starts at 80 and is 600 - 80 = 520 high.
    EXPECT_EQ(manager.GetContainer()->GetRect(), wxRect(0, 80, 800, 520));
}

TEST_F(WindowTest, OpensCentredOnTheWorkAreaWithItsTopLeftInsideWhenLarger) {
    // The lookup can find no display for the window; display 0 is then used instead of an invalid
    // index.
    const int index = wxDisplay::GetFromWindow(window);
    const wxRect area =
        wxDisplay(index == wxNOT_FOUND ? 0U : static_cast<unsigned>(index)).GetClientArea();
    struct Case {
        const char* name;
        wxSize size;
        wxPoint expected;
    };
    const wxSize small(800, 600);
    // Width and height are treated separately: an axis that fits is centred, one that doesn't
    // starts at the area's edge. In a 1920 by 1040 area at (0, 0), an 800 by 600 window goes to
    // (560, 220), and one 1140 high goes to (560, 0).
    const Case cases[] = {
        {"fits: centred", small,
         area.GetPosition() + wxPoint((area.width - 800) / 2, (area.height - 600) / 2)},
        // 150 % on a small screen: the header stays reachable.
        {"larger than the work area", area.GetSize() + wxSize(300, 200), area.GetPosition()},
        {"only taller", wxSize(800, area.height + 100),
         wxPoint(area.x + (area.width - 800) / 2, area.y)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window->SetSize(c.size);
        window->CentreOnWorkArea();
        EXPECT_EQ(window->GetPosition(), c.expected);
    }
}

TEST_F(WindowTest, HeaderModes) {
    struct Case {
        HeaderMode mode;
        bool brand;
        bool language;
        bool buttons;
        // Refers to the theme's colour objects, which outlive the table.
        const wxColour& background;
    };
    // Starts in Welcome; Plain first so that every row is a change.
    const Case cases[] = {
        {HeaderMode::Plain, false, false, true, White},
        {HeaderMode::Branded, true, false, true, BlueGrey50},
        {HeaderMode::Busy, true, false, false, BlueGrey50},
        {HeaderMode::Welcome, false, true, true, White},
    };
    EXPECT_EQ(header->GetMode(), HeaderMode::Welcome);
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // One call must switch all parts together; the checks below read each part, so a mode that
        // forgets one is caught.
        header->SetMode(c.mode);
        EXPECT_EQ(header->GetMode(), c.mode);
        EXPECT_EQ(header->GetLogo()->IsShown(), c.brand);
        EXPECT_EQ(header->GetNameLabel()->IsShown(), c.brand);
        EXPECT_EQ(header->GetThesisLabel()->IsShown(), c.brand);
        EXPECT_EQ(header->GetLanguageControl()->IsShown(), c.language);
        EXPECT_EQ(header->GetWindowButtons()->IsShown(), c.buttons);
        EXPECT_EQ(header->GetBackgroundColour(), c.background);
        // The buttons paint a background of their own, so the header's colour has to be passed on
        // to them or they would stand out as a patch.
        EXPECT_EQ(header->GetWindowButtons()->GetCloseButton()->GetBackgroundColour(),
                  c.background);
    }
}

TEST_F(WindowTest, DraggingTheHeaderMovesTheWindowByThePointersMovement) {
    // Branded is the mode that shows logo, name and tag line; in the initial Welcome mode these
    // grips are hidden.
    header->SetMode(HeaderMode::Branded);
    Pump();
    // A tag line without text would leave no area to press on.
    ASSERT_GT(header->GetThesisLabel()->GetSize().GetWidth(), 20);
    struct Case {
        const char* name;
        wxWindow* grip;
        bool moves;
    };
    // A null grip stands for the bare header. The other rows press on child windows, which get the
    // mouse events themselves, so the drag must work from there too.
    const Case cases[] = {
        {"empty header", nullptr, true},
        {"logo", header->GetLogo(), true},
        {"name", header->GetNameLabel(), true},
        {"tag line", header->GetThesisLabel(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty spot: between the tag line and the window buttons.
        const wxPoint start =
            c.grip != nullptr ? Centre(c.grip) : header->ClientToScreen(wxPoint(600, 40));
        // Whatever was pressed, it is the header that captures the pointer, so its capture tells
        // that the drag has begun.
        user::PressAt(start, [this] { return header->HasCapture(); });
        // Read after the press: a press that Wine put elsewhere and the helper let go again may
        // have moved the window by then.
        const wxPoint before = window->GetPosition();
        // Two steps, both counted from the start. A drag that added up distances from the start
        // would end at (67, 65) instead of (37, 45).
        user::MoveTo(start + wxSize(30, 20));
        user::MoveTo(start + wxSize(37, 45));
        user::Release([this] { return !header->HasCapture(); });
        // The window follows the pointer as the system reports it. Natively that is where the
        // simulator put it; under Wine the reported pointer can jump while the window under it
        // moves, and the window must follow those jumps too.
        const wxPoint moved = wxGetMousePosition() - start;
        if (!RunsUnderWine()) {
            EXPECT_EQ(moved, wxPoint(37, 45));
        }
        // Polled, because the window manager may carry out a move some time after the program asks
        // for it.
        EXPECT_TRUE(WaitFor([&] { return window->GetPosition() == before + moved; }))
            << "from " << before.x << "," << before.y << " to " << window->GetPosition().x << ","
            << window->GetPosition().y << " with the pointer moved by " << moved.x << ","
            << moved.y;
        EXPECT_TRUE(WaitFor([this] { return !header->HasCapture(); }));
    }
}

TEST_F(WindowTest, PressingOnTheLanguageControlDoesNotDrag) {
    wxWindow* language = header->GetLanguageControl();
    ASSERT_TRUE(language->IsShownOnScreen());
    const wxPoint before = window->GetPosition();
    // The handlers see what a press and a drag on the control would send; the native list
    // would open on a real press.
    wxMouseEvent press(wxEVT_LEFT_DOWN);
    press.SetEventObject(language);
    press.SetPosition(wxPoint(20, 10));
    // Mouse events don't travel up to parent windows by themselves, so this shows that no drag
    // handler is attached to the control.
    language->ProcessWindowEvent(press);
    EXPECT_FALSE(header->HasCapture());
    wxMouseEvent drag(wxEVT_MOTION);
    drag.SetEventObject(language);
    drag.SetPosition(wxPoint(60, 40));
    // Without the button marked as down, the motion would be a plain hover and couldn't start or
    // continue a drag.
    drag.SetLeftDown(true);
    language->ProcessWindowEvent(drag);
    Pump();
    EXPECT_EQ(window->GetPosition(), before);
}

TEST_F(WindowTest, ALostCaptureEndsTheDrag) {
    const wxPoint start = header->ClientToScreen(wxPoint(400, 40));
    user::PressAt(start, [this] { return header->HasCapture(); });
    // What the toolkit reports when another program takes the pointer. (Another window of the
    // same program would not do: the toolkit hands the capture back to the header when that
    // window lets go, and on Windows it reports no loss for it.)
    wxMouseCaptureLostEvent lost(header->GetId());
    lost.SetEventObject(header);
    header->GetEventHandler()->ProcessEvent(lost);
    // Read after the loss, so whatever the press did before doesn't count; from here on the window
    // must stand still.
    const wxPoint before = window->GetPosition();
    // The left button is still down, so a header that missed the loss would follow this movement.
    user::MoveTo(start + wxSize(25, 25));
    Pump(std::chrono::milliseconds(200));
    // Lifts the simulated button, which would otherwise stay down for the tests after this one.
    user::Release([this] { return !header->HasCapture(); });
    Pump();
    EXPECT_EQ(window->GetPosition(), before);
    EXPECT_FALSE(header->HasCapture());
}

TEST_F(WindowTest, CloseModeAskFirst) {
    window->SetCloseMode(CloseMode::AskFirst);
    {
        DialogAnswers answers({wxID_NO});
        user::Click(header->GetWindowButtons()->GetCloseButton());
        // The size must be known to be 1 before the entry is read below.
        ASSERT_TRUE(WaitFor([&answers] { return answers.shown.size() == 1; }));
        EXPECT_EQ(answers.shown[0].message, "Do you really want to quit the installer?");
        EXPECT_EQ(answers.shown[0].caption, "Warning");
        // The style is a set of flags, so the bit is tested instead of comparing the whole value.
        EXPECT_TRUE(answers.shown[0].style & wxYES_NO);
        // Gives a wrongly started close the time to finish before the window is declared alive.
        Pump(std::chrono::milliseconds(200));
        EXPECT_TRUE(weak) << "No keeps the window";
        EXPECT_EQ(manager.GetCurrent(), manager.screen);
    }
    DialogAnswers answers({wxID_YES});
    user::Click(header->GetWindowButtons()->GetCloseButton());
    EXPECT_TRUE(WindowGone()) << "Yes closes it";
    EXPECT_EQ(answers.shown.size(), 1u);
}

TEST_F(WindowTest, CloseModeCloseAtOnceAndEscape) {
    window->SetCloseMode(CloseMode::CloseAtOnce);
    // No answer is prepared, because no question may come; the list records one if it does.
    DialogAnswers answers;
    simulator.Char(WXK_ESCAPE);
    EXPECT_TRUE(WindowGone());
    EXPECT_TRUE(answers.shown.empty());
}

TEST_F(WindowTest, CloseModeRefuseShowsNothing) {
    // The button, Escape and a Close call from code are tried in turn, since all of them must be
    // turned down.
    window->SetCloseMode(CloseMode::Refuse);
    DialogAnswers answers;
    user::Click(header->GetWindowButtons()->GetCloseButton());
    Pump(std::chrono::milliseconds(200));
    simulator.Char(WXK_ESCAPE);
    Pump(std::chrono::milliseconds(200));
    // Close returns false when the close event is vetoed, so callers in the program can see the
    // refusal.
    EXPECT_FALSE(window->Close());
    Pump(std::chrono::milliseconds(200));
    EXPECT_TRUE(weak);
    EXPECT_TRUE(answers.shown.empty());
}

TEST_F(WindowTest, SetupErrorShowsTheTextVerbatimThenCloses) {
    // Refusing is the hardest case: the window must close after the error even in a mode that
    // turns down the user's attempts.
    window->SetCloseMode(CloseMode::Refuse);
    DialogAnswers answers({wxID_OK});
    // Posted from another thread in the program; the text looks like a message identifier.
    manager.ReportError("Warning");
    EXPECT_TRUE(WindowGone());
    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_EQ(answers.shown[0].message, "Warning");
    EXPECT_EQ(answers.shown[0].caption, "Error");
    EXPECT_TRUE(answers.shown[0].style & wxICON_ERROR);
}

TEST_F(WindowTest, MinimiseButtonIconizesTheWindow) {
    user::Click(header->GetWindowButtons()->GetMinimiseButton());
    // The window system minimises asynchronously, so the state is polled.
    EXPECT_TRUE(WaitFor([this] { return window->IsIconized(); }));
}

TEST_F(WindowTest, ShowScreenHandsTheScreensModeToTheHeader) {
    // Set before the call, because the mode is handed over when the screen is shown. Busy differs
    // from the header's initial Welcome, so the check can't pass by chance.
    manager.screen->headerMode = HeaderMode::Busy;
    manager.ShowScreen(manager.screen);
    EXPECT_EQ(header->GetMode(), HeaderMode::Busy);
    EXPECT_TRUE(manager.screen->IsShown());
    EXPECT_EQ(manager.GetCurrent(), manager.screen);
}

TEST_F(WindowTest, ChoosingALanguageRetranslatesTheLabels) {
    // Choosing a language notifies this listener; refreshing the labels is the listener's work,
    // and without it the visible texts would stay as they were.
    translations->SetLanguageChangedListener([this] { manager.RefreshTexts(); });
    // Found by its English text once, before the switch. The same pointer is read afterwards, so
    // the existing control must be relabelled and not replaced.
    wxWindow* back = wxWindow::FindWindowByLabel("Back", window);
    ASSERT_NE(back, nullptr);
    const auto names = translations->LanguageChoices().names;
    const auto german = std::find(names.begin(), names.end(), L"Deutsch");
    ASSERT_NE(german, names.end());
    // The position among the names is used as the position in the list control, so both must keep
    // the same order.
    const int index = static_cast<int>(german - names.begin());
    // What the native list sends when the user picks "Deutsch".
    LangSelector* selector = header->GetLanguageControl();
    selector->SetSelection(index);
    wxCommandEvent choice(wxEVT_CHOICE, selector->GetId());
    choice.SetEventObject(selector);
    choice.SetInt(index);
    selector->ProcessWindowEvent(choice);
    EXPECT_EQ(translations->GetCurrent(), L"de");
    // Needed beside the next check, which alone would also pass if the translation had stayed
    // "Back".
    EXPECT_NE(back->GetLabel(), "Back");
    EXPECT_EQ(back->GetLabel(), Translate("Back"));
    // List entries carry two leading spaces before the name.
    EXPECT_EQ(selector->GetStringSelection(), "  Deutsch");
}

TEST_F(WindowTest, TabReachesTheLanguageControlAndTheWindowButtons) {
    wxWindow* language = header->GetLanguageControl();
    wxWindow* minimise = header->GetWindowButtons()->GetMinimiseButton();
    wxWindow* close = header->GetWindowButtons()->GetCloseButton();
    bool sawLanguage = false;
    bool sawMinimise = false;
    bool sawClose = false;
    language->SetFocus();
    Pump();
    // The focus is looked at before each Tab, so the starting control counts as well. The order of
    // visits isn't checked, just that eight looks find all three.
    for (int i = 0; i < 8; ++i) {
        const wxWindow* focus = wxWindow::FindFocus();
        // The focus may be on an inner part of a control, so the parents are climbed as well. With
        // no focus at all the loop does nothing.
        for (const wxWindow* at = focus; at != nullptr; at = at->GetParent()) {
            sawLanguage = sawLanguage || at == language;
            sawMinimise = sawMinimise || at == minimise;
            sawClose = sawClose || at == close;
        }
        simulator.Char(WXK_TAB);
        Pump(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(sawLanguage);
    EXPECT_TRUE(sawMinimise);
    EXPECT_TRUE(sawClose);
}

namespace {

/// A product that runs or not, and whose stop works or not.
class FakeLaunchControl : public ILaunchControl {
public:
    // Stays as the test set it, even after a successful stop, so a question can be repeated with
    // the same object.
    bool running = false;
    bool stopWorks = true;
    int stops = 0;

    bool SaveRelaunchState(const std::wstring&, std::int32_t, std::int32_t) override {
        return false;
    }
    std::wstring GetRelaunchScreen() override { return L""; }
    RequestedPosition GetRelaunchPosition() override { return {}; }
    bool IsProductRunning() override { return running; }
    bool StopProduct() override {
        // Counts attempts, not successes, so a failed stop shows up as 1 too.
        ++stops;
        return stopWorks;
    }
    void LaunchProduct() override {}
    bool ShouldLaunchProduct() override { return false; }
};

class GuardedManager : public ScreenManager {
public:
    explicit GuardedManager(std::shared_ptr<ILaunchControl> control)
        : ScreenManager(BuildProductTexts(BrandingDictionary, 1), std::move(control), {}) {}
    // Nothing to build: the guard needs the texts and the launch control but no screen.
    void BuildScreens(wxBoxSizer*) override {}
};

} // namespace

TEST(ScreenManager, GuardedRunsTheActionOnlyWhenTheProductIsNotInTheWay) {
    struct Case {
        const char* name;
        bool running;
        std::deque<int> answers;
        bool stopWorks;
        bool asked;
        int stops;
        bool ran;
    };
    // The action runs in two cases: the product isn't running, or the user agrees and the stop
    // succeeds. A No must not even try to stop it, hence 0 stops.
    const Case cases[] = {
        {"not running: no question", false, {}, true, false, 0, true},
        {"running, No: nothing", true, {wxID_NO}, true, true, 0, false},
        {"running, Yes: stopped, then the action", true, {wxID_YES}, true, true, 1, true},
        {"running, Yes, the stop fails: nothing", true, {wxID_YES}, false, true, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fake per row starts the stop count at zero.
        auto control = std::make_shared<FakeLaunchControl>();
        control->running = c.running;
        control->stopWorks = c.stopWorks;
        GuardedManager manager(control);
        bool ran = false;
        DialogAnswers answers(c.answers);
        // Guarded returns a wrapped action and asks nothing yet; the second pair of parentheses
        // runs it, question included.
        manager.Guarded([&ran] { ran = true; })();
        EXPECT_EQ(ran, c.ran);
        EXPECT_EQ(control->stops, c.stops);
        // Asserted and not just expected, because the first entry is read next and an empty list
        // has none.
        ASSERT_EQ(answers.shown.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(answers.shown[0].message,
                      "The program is running. It will be closed for correct continuation.");
            EXPECT_EQ(answers.shown[0].caption, "Warning");
        }
    }
}

namespace {

/// Settings that keep nothing: enough for the option check boxes.
class NoSettings : public InstallSettings {
public:
    std::wstring GetFolder() override { return L""; }
    void SetFolder(const std::wstring&) override {}
    std::vector<InstallOption> GetOptions() override { return {}; }
    std::vector<InstallOption> GetRequiredOptions() override { return {}; }
    void SetOption(const std::wstring&, bool) override {}
    InstallOption GetFrontOption() override { return {}; }
    std::wstring GetLicenseUrl() override { return L""; }
    std::wstring GetPrivacyUrl() override { return L""; }
    bool IsFree() override { return false; }
};

} // namespace

// A message box of the system labels its buttons in the system's language, whatever the
// window's; every question here must read in the window's language, buttons included (the
// required-component text even names them).
TEST_F(WindowTest, QuestionsLabelTheirButtonsInTheWindowsLanguage) {
    // Without this mode the quit row would close the window instead of asking.
    window->SetCloseMode(CloseMode::AskFirst);
    auto control = std::make_shared<FakeLaunchControl>();
    control->running = true;
    GuardedManager guarded(control);
    // The box starts checked and is required, so clearing it is what brings up the question.
    const std::vector<CheckBox*> required =
        AddOptionCheckBoxes(manager.screen, manager.screen->GetSizer(),
                            {{L"driver", L"Options", true}}, true, std::make_shared<NoSettings>());
    ASSERT_EQ(required.size(), 1u);

    struct Question {
        const char* name;
        std::function<void()> ask;
    };
    // Each entry starts one question by its own route, so a new question in the program can be
    // covered by adding a row here.
    const Question questions[] = {
        {"quit", [this] { window->Close(); }},
        {"running product", [&guarded] { guarded.Guarded([] {})(); }},
        {"required component",
         [box = required[0]] {
             // A native check box has changed its value before it sends the event, so the value is
             // cleared first and the event reports 0 to match.
             box->SetValue(false);
             wxCommandEvent toggled(wxEVT_CHECKBOX, box->GetId());
             toggled.SetEventObject(box);
             toggled.SetInt(0);
             box->ProcessWindowEvent(toggled);
         }},
    };
    struct Case {
        std::wstring language;
        wxString yes;
        wxString no;
    };
    const Case cases[] = {
        {L"en", "Yes", "No"},
        {L"ru", L"Да", L"Нет"},
        {L"ja", L"はい", L"いいえ"},
        {L"de", "Ja", "Nein"},
    };
    const auto& languages = translations->GetLanguages();
    for (const Case& c : cases) {
        // Languages are found by code, so the test doesn't depend on their order in the list.
        const auto language =
            std::find_if(languages.begin(), languages.end(),
                         [&c](const auto& entry) { return entry.code == c.language; });
        ASSERT_NE(language, languages.end());
        // Selecting goes by index, which is the distance from the start of the same list.
        translations->SelectLanguage(language - languages.begin());
        for (const Question& question : questions) {
            SCOPED_TRACE(wxString(c.language).utf8_string() + " " + question.name);
            // No is the answer throughout, because it changes nothing: window, product and check
            // box are ready for the next of the 4 * 3 = 12 questions.
            DialogAnswers answers({wxID_NO});
            question.ask();
            ASSERT_EQ(answers.shown.size(), 1u);
            // Compared as UTF-8, which keeps the Russian and Japanese labels intact whatever the
            // locale.
            EXPECT_EQ(answers.shown[0].yesLabel.utf8_string(), c.yes.utf8_string());
            EXPECT_EQ(answers.shown[0].noLabel.utf8_string(), c.no.utf8_string());
            EXPECT_EQ(answers.shown[0].caption, Translate("Warning"));
        }
        EXPECT_TRUE(weak) << "No keeps the window";
        // The question's trigger cleared the box, so a checked box here proves that No put the
        // value back.
        EXPECT_TRUE(required[0]->GetValue()) << "No keeps the component";
    }
}
