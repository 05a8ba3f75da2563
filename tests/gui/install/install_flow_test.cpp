/*
 * Drives the installer window through its screens as a user would and checks what the window, the
 * screens and the recording client saw. A test first prepares the shared fixture (the client's
 * offers, settings or failure, the sandbox, the admin override), because Open builds the window
 * from that state, and then clicks or calls a screen's action. Screen changes, background tasks
 * and started programs take time, so Shows, WindowGone and WaitFor wait for the outcome before the
 * next step relies on it. The last tests follow a start without rights into an elevated restart
 * and then open a window with the kind of options such a restart passes on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>

#include <wx/dirdlg.h>
#include <wx/hyperlink.h>
// After the general header, which it needs.
#include <wx/generic/hyperlink.h>

#include <wx/display.h>
#include <wx/textctrl.h>

#include "gui/install/fake_elevation.h"
#include "gui/install/install_window.h"
#include "system/process.h"
#include "ui/check_box.h"
#include "ui/end_screen.h"
#include "ui/install_screens.h"
#include "ui/offer_screen.h"
#include "ui/process_screen.h"
#include "ui/styled_button.h"

using namespace install_test;
using testing_support::Exists;
using testing_support::WriteTextFile;

namespace {

using InstallFlow = InstallWindow;

// The product's stand-in: notes that it was started.
void PlaceProduct(const testing_support::Sandbox& sandbox) {
    // The script creates its marker next to itself through dirname "$0", so the result does not
    // depend on the working directory the installer starts it in. ProductStarted looks for that
    // same path, so the two must change together.
    const std::wstring program = sandbox.Path(L"home/.local/opt/Pellamor/pellamor.exe");
    WriteTextFile(program, "#!/bin/sh\ntouch \"$(dirname \"$0\")/started\"\n");
    // A freshly written text file has no execute bit on POSIX systems, and starting it would fail
    // without this.
    std::filesystem::permissions(testing_support::ToFsPath(program),
                                 std::filesystem::perms::owner_all);
}

// The product is a separate process that may still be starting when the window has gone, so the
// marker is polled for rather than checked once.
bool ProductStarted(const testing_support::Sandbox& sandbox) {
    return WaitFor([&] { return Exists(sandbox.Path(L"home/.local/opt/Pellamor/started")); });
}

} // namespace

TEST_F(InstallFlow, BeginInstallRunsTheTasksThenEndThenOffersThenLaunches) {
    PlaceProduct(sandbox);
    // One page is enough for the whole path: First brings up offer-1, and Accept finds no further
    // page, which ends the flow and starts the product. That is why exactly two answers are
    // expected at the end.
    client.testOffers->pages = {L"about:blank#offer-1"};
    Open();
    EXPECT_EQ(Current(), manager->GetBeginScreen());
    EXPECT_EQ(window->GetCloseMode(), CloseMode::AskFirst);

    user::Click(manager->GetBeginScreen()->GetInstallButton());
    ASSERT_TRUE(Shows(manager->GetEndScreen()));
    EXPECT_TRUE(client.ran);
    EXPECT_EQ(window->GetCloseMode(), CloseMode::AskFirst);

    manager->GetEndScreen()->primaryAction();
    ASSERT_TRUE(Shows(manager->GetOfferScreen()));
    EXPECT_EQ(manager->GetOfferScreen()->currentUrl, L"about:blank#offer-1");

    user::Click(manager->GetOfferScreen()->GetAcceptButton());
    // The close mode was still AskFirst on the end screen, yet no dialog answer is prepared here:
    // the flow's own closing must not raise the quit question.
    EXPECT_TRUE(WindowGone());
    EXPECT_TRUE(ProductStarted(sandbox));
    EXPECT_EQ(client.testOffers->answers,
              (std::vector<OfferAnswer>{OfferAnswer::First, OfferAnswer::Accept}));
}

TEST_F(InstallFlow, CustomShowsTheSettingsAndBackReturns) {
    Open();
    user::Click(manager->GetBeginScreen()->GetCustomLink());
    ASSERT_TRUE(Shows(manager->GetSettingsScreen()));
    EXPECT_EQ(manager->GetSettingsScreen()->folderText->GetValue(), SampleInstallFolder());

    // Going back and in again shows that the settings screen can be reached a second time and that
    // its own install button runs the same tasks as the one on the begin screen.
    manager->GetSettingsScreen()->backAction();
    ASSERT_TRUE(Shows(manager->GetBeginScreen()));
    user::Click(manager->GetBeginScreen()->GetCustomLink());
    ASSERT_TRUE(Shows(manager->GetSettingsScreen()));
    user::Click(manager->GetSettingsScreen()->GetInstallButton());
    ASSERT_TRUE(Shows(manager->GetEndScreen()));
    EXPECT_TRUE(client.ran);
}

// A restart's requested screen and window position, one fresh window per case.
struct Request {
    // Becomes the suffix of the test's name, where GoogleTest accepts only letters, digits and
    // underscores.
    const char* name;
    std::wstring screen;
    std::wstring pos;
    int expectedScreen; // 0 begin, 1 settings, 2 progress (or the end screen after it)
};

// Listed by its case name rather than a dump of the struct's bytes (whose addresses change).
static void PrintTo(const Request& request, std::ostream* out) {
    *out << request.name;
}

class RequestedStart : public InstallWindow, public testing::WithParamInterface<Request> {};

// Checks two independent things for each start: which screen comes up, and where the window
// stands. A request that cannot be used falls back to the begin screen or to the centre of the
// display.
TEST_P(RequestedStart, OpensTheAskedScreenAtTheAskedPlace) {
    const Request& c = GetParam();
    Open({L"/noadmin=1", c.screen, c.pos});
    switch (c.expectedScreen) {
    case 0:
        EXPECT_EQ(Current(), manager->GetBeginScreen());
        EXPECT_FALSE(client.ran);
        break;
    case 1:
        EXPECT_EQ(Current(), manager->GetSettingsScreen());
        EXPECT_EQ(window->GetCloseMode(), CloseMode::AskFirst);
        break;
    // The tasks start without a click here and may be done before this check runs, so the end
    // screen is as valid as the progress screen. The wait on client.ran then proves that the tasks
    // really ran.
    default:
        EXPECT_TRUE(Current() == manager->GetProcessScreen() ||
                    Current() == manager->GetEndScreen());
        EXPECT_TRUE(WaitFor([this] { return client.ran.load(); }));
    }
    // Drops the five characters of "/pos=", so "/pos=120,130" becomes "120,130". Every case must
    // therefore carry that prefix, even when the rest is unusable.
    const RequestedPosition asked = ParseRequestedPosition(c.pos.substr(5));
    const wxPoint position = window->GetPosition();
    if (asked.valid) {
        EXPECT_EQ(position, wxPoint(asked.x, asked.y));
    } else {
        // A centred window has half of the spare space on each side: on a display 1920 wide
        // starting at 0, a window 800 wide sits at (1920 - 800) / 2 = 560. The display's own
        // origin is added because a second monitor need not start at 0, and the tolerance of 2
        // absorbs rounding.
        const wxRect screen = wxDisplay(static_cast<wxWindow*>(window)).GetGeometry();
        const wxSize size = window->GetSize();
        EXPECT_NEAR(position.x, screen.x + (screen.width - size.x) / 2, 2);
        EXPECT_NEAR(position.y, screen.y + (screen.height - size.y) / 2, 2);
    }
}

// The last two rows pair a screen name that selects nothing with a position that lacks a part:
// "10" has no y, and "a,5" has no number for x. Both must open the begin screen without running
// the tasks.
INSTANTIATE_TEST_SUITE_P(Cases, RequestedStart,
                         testing::Values(Request{"settings", L"/screen=set", L"/pos=120,130", 1},
                                         Request{"progress", L"/screen=proc", L"/pos=35,40", 2},
                                         Request{"unknown_name", L"/screen=offers", L"/pos=10", 0},
                                         Request{"bad_position", L"/screen=", L"/pos=a,5", 0}),
                         [](const testing::TestParamInfo<Request>& row) {
                             return std::string(row.param.name);
                         });

TEST_F(InstallFlow, RunOptionSkipsTheEndAndOfferScreens) {
    PlaceProduct(sandbox);
    // A page is available on purpose: the empty answer list at the end then shows that /run never
    // asked for an offer, not even the first, rather than that there was none to show.
    client.testOffers->pages = {L"about:blank#offer-1"};
    Open({L"/noadmin=1", L"/run"});
    user::Click(manager->GetBeginScreen()->GetInstallButton());
    EXPECT_TRUE(WindowGone());
    EXPECT_TRUE(client.ran);
    EXPECT_TRUE(ProductStarted(sandbox));
    EXPECT_TRUE(client.testOffers->answers.empty());
}

TEST_F(InstallFlow, WithoutOffersTheEndButtonLaunches) {
    PlaceProduct(sandbox);
    // Without offers the offer screen is not created at all and its getter returns null. This
    // differs from an offer list that exists but is empty, where the screen is there and First is
    // still asked.
    client.withOffers = false;
    Open({L"/noadmin=1", L"/screen=proc"});
    EXPECT_EQ(manager->GetOfferScreen(), nullptr);
    ASSERT_TRUE(Shows(manager->GetEndScreen()));
    // FindWindow looks a child up by its window name, so this relies on the end screen's button
    // being named "button".
    user::Click(manager->GetEndScreen()->FindWindow("button"));
    EXPECT_TRUE(WindowGone());
    EXPECT_TRUE(ProductStarted(sandbox));
}

TEST_F(InstallFlow, FirstOfferEmptySkipsTheOfferScreen) {
    PlaceProduct(sandbox);
    // No pages are set, so First is asked, brings nothing, and the flow goes straight from the end
    // screen to the product.
    Open({L"/noadmin=1", L"/screen=proc"});
    ASSERT_NE(manager->GetOfferScreen(), nullptr);
    ASSERT_TRUE(Shows(manager->GetEndScreen()));
    manager->GetEndScreen()->primaryAction();
    EXPECT_TRUE(WindowGone());
    EXPECT_TRUE(ProductStarted(sandbox));
    EXPECT_EQ(client.testOffers->answers, std::vector<OfferAnswer>{OfferAnswer::First});
}

// Clicks queued behind the one that ends the flow (the rest of a double click, a held key) reach
// the screens while the window closes: the offer list is not asked again, the product starts
// once.
TEST_F(InstallFlow, AnswersQueuedBehindTheLastOneStartTheProductOnce) {
    client.testOffers->pages = {L"about:blank#offer-1"};
    Open({L"/noadmin=1", L"/screen=proc"});
    ASSERT_TRUE(Shows(manager->GetEndScreen()));
    manager->GetEndScreen()->primaryAction();
    ASSERT_TRUE(Shows(manager->GetOfferScreen()));
    OfferScreen* offer = manager->GetOfferScreen();
    // The calls follow each other without pumping events in between, as queued clicks would. The
    // first Accept uses up the single page and ends the flow; the second Accept and the SkipAll
    // must then leave no trace in the answers and start nothing.
    for (OfferAnswer answer : {OfferAnswer::Accept, OfferAnswer::Accept, OfferAnswer::SkipAll}) {
        offer->AnswerOffer(answer);
    }
    EXPECT_EQ(client.testOffers->answers,
              (std::vector<OfferAnswer>{OfferAnswer::First, OfferAnswer::Accept}));
    EXPECT_TRUE(WindowGone());
    EXPECT_EQ(client.Launches(), 1);
}

// With no offer screen the end button itself launches, so the guard against a second start has to
// hold on this path too. The second call arrives when the first has already begun to end the flow.
TEST_F(InstallFlow, EndButtonPressedTwiceWithoutOffersStartsTheProductOnce) {
    client.withOffers = false;
    Open({L"/noadmin=1", L"/screen=proc"});
    ASSERT_TRUE(Shows(manager->GetEndScreen()));
    manager->GetEndScreen()->primaryAction();
    manager->GetEndScreen()->primaryAction();
    EXPECT_TRUE(WindowGone());
    EXPECT_EQ(client.Launches(), 1);
}

// An answer is for the page the user saw: the rest of a double click and the repeats of a held
// key answer nothing more; the next press answers the next page.
TEST_F(InstallFlow, OnePressAnswersOneOffer) {
    client.testOffers->pages = {L"about:blank#1", L"about:blank#2", L"about:blank#3",
                                L"about:blank#4"};
    Open();
    OfferScreen* offer = manager->GetOfferScreen();
    // Asks for the first page directly, which records First and loads #1, so the offer screen can
    // be tested without running an installation before it.
    ASSERT_TRUE(offer->ShowFirstOffer());
    manager->ShowScreen(offer);
    Pump();
    // A reference rather than a copy, so the condition below and the later checks see answers as
    // they are added.
    const auto& answers = client.testOffers->answers;

    // First is already recorded, so the size reaches 2 as soon as the first press has been
    // answered. The Pump after it lets the rest of the double click arrive; if that counted, a
    // second Accept would be recorded and #2 would be passed over unseen.
    user::DoubleClick(offer->GetAcceptButton(), [&] { return answers.size() >= 2; });
    Pump();
    EXPECT_EQ(answers, (std::vector<OfferAnswer>{OfferAnswer::First, OfferAnswer::Accept}));
    user::Click(offer->GetDeclineButton());
    EXPECT_EQ(offer->currentUrl, L"about:blank#3");

    // A held key: key-downs without a key-up. The X server drops a second fake press of a key
    // that is down, so the repeats are handed to the button as the toolkit delivers them.
    StyledButton* accept = offer->GetAcceptButton();
    // Sends the event straight to the button and returns once it is handled. The key code is
    // written to the member because wxKeyEvent has no setter for it, and the event object names
    // the button as the source, as a real key event does.
    auto key = [accept](wxEventType type) {
        wxKeyEvent event(type);
        event.m_keyCode = WXK_RETURN;
        event.SetEventObject(accept);
        accept->ProcessWindowEvent(event);
    };
    // Five downs and one up are a single press, which moves from #3 to #4 and records one Accept.
    // If each down counted, the second would already run past #4, the last page.
    for (int i = 0; i < 5; ++i) {
        key(wxEVT_KEY_DOWN);
    }
    key(wxEVT_KEY_UP);
    EXPECT_EQ(offer->currentUrl, L"about:blank#4");
    EXPECT_EQ(answers, (std::vector<OfferAnswer>{OfferAnswer::First, OfferAnswer::Accept,
                                                 OfferAnswer::Decline, OfferAnswer::Accept}));
}

TEST_F(InstallFlow, OfferAnswersReachTheListUntilItRunsOut) {
    client.testOffers->pages = {L"about:blank#1", L"about:blank#2", L"about:blank#3"};
    Open();
    OfferScreen* offer = manager->GetOfferScreen();
    ASSERT_TRUE(offer->ShowFirstOffer());
    manager->ShowScreen(offer);
    Pump();
    user::Click(offer->GetDeclineButton());
    EXPECT_EQ(offer->currentUrl, L"about:blank#2");
    user::Click(offer->GetAcceptButton());
    EXPECT_EQ(offer->currentUrl, L"about:blank#3");
    int finished = 0;
    // Replaces the action that runs when the offers are over, so the end is counted and the window
    // stays open. It must be set before the skip link is clicked, since that click ends the list.
    offer->primaryAction = [&finished] { ++finished; };
    user::Click(offer->GetSkipLink());
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(client.testOffers->answers,
              (std::vector<OfferAnswer>{OfferAnswer::First, OfferAnswer::Decline,
                                        OfferAnswer::Accept, OfferAnswer::SkipAll}));
}

TEST_F(InstallFlow, ATaskFailureIsShownAndClosesTheWindow) {
    // The product is in place, so a missing marker at the end means that it was not started, not
    // that there was nothing to start.
    PlaceProduct(sandbox);
    client.failure = L"The disk is full";
    Open();
    // The answers must be ready before the click, because the error dialog comes up while the flow
    // is still being driven and would otherwise wait for a user.
    DialogAnswers answers({wxID_OK});
    user::Click(manager->GetBeginScreen()->GetInstallButton());
    EXPECT_TRUE(WindowGone());
    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_EQ(answers.shown[0].message, "The disk is full");
    EXPECT_EQ(answers.shown[0].caption, "Error");
    EXPECT_FALSE(Exists(sandbox.Path(L"home/.local/opt/Pellamor/started")));
}

namespace {

// A question offers exactly Yes and No, in the window's language: no Cancel, no OK.
void ExpectYesAndNoOnly(const DialogAnswers::Shown& question) {
    // The mask keeps only the button bits, so icon or default-button flags in the style do not
    // matter. Equality then requires both Yes and No and rules out Cancel and OK.
    EXPECT_EQ(question.style & (wxYES_NO | wxCANCEL | wxOK), wxYES_NO);
    EXPECT_EQ(question.yesLabel, Translate("Yes"));
    EXPECT_EQ(question.noLabel, Translate("No"));
}

} // namespace

// The cases share one window, so Yes must stay last: it closes the window that the earlier cases
// still need.
TEST_F(InstallFlow, QuitQuestionClosesOnlyOnYes) {
    Open();
    struct Case {
        const char* name;
        int answer;
        bool closes;
    };
    const Case cases[] = {
        {"No", wxID_NO, false},
        {"Escape or the box closed (Cancel)", wxID_CANCEL, false},
        {"Yes", wxID_YES, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogAnswers answers({c.answer});
        // Close returns false when the close event is vetoed, so the return value alone tells
        // whether the answer was respected.
        EXPECT_EQ(window->Close(), c.closes);
        ASSERT_EQ(answers.shown.size(), 1u);
        EXPECT_EQ(answers.shown[0].message, "Do you really want to quit the installer?");
        ExpectYesAndNoOnly(answers.shown[0]);
        if (c.closes) {
            EXPECT_TRUE(WindowGone());
        } else {
            // A close that was merely postponed would show up only once events are handled, so
            // some time passes before the window is checked.
            Pump(std::chrono::milliseconds(200));
            EXPECT_TRUE(window);
            EXPECT_EQ(Current(), manager->GetBeginScreen());
        }
    }
}

TEST_F(InstallFlow, RequiredComponentAsksBeforeItIsUnchecked) {
    Open();
    manager->ShowScreen(manager->GetSettingsScreen());
    Pump();
    const auto& boxes = manager->GetSettingsScreen()->GetCheckBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    CheckBox* optional = boxes[0];
    CheckBox* required = boxes[1];
    struct Case {
        const char* name;
        CheckBox* box;
        std::deque<int> answers;
        std::size_t questions;
        bool checkedAfter;
    };
    // Each case needs its box checked at the start, because a click on an unchecked box would
    // check it and ask nothing. No and Cancel put the required box back, so they can follow each
    // other; Yes leaves it unchecked and has to come last.
    const Case cases[] = {
        {"optional: no question", optional, {}, 0, false},
        {"required, No: checked again", required, {wxID_NO}, 1, true},
        {"required, Escape or the box closed (Cancel): checked again",
         required,
         {wxID_CANCEL},
         1,
         true},
        {"required, Yes: stays unchecked", required, {wxID_YES}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture's record outlives a case, so it is emptied to let the count below cover this
        // click alone.
        client.testSettings->stored.clear();
        DialogAnswers answers(c.answers);
        user::Click(c.box);
        EXPECT_EQ(answers.shown.size(), c.questions);
        if (c.questions > 0) {
            EXPECT_EQ(answers.shown[0].caption, "Warning");
            ExpectYesAndNoOnly(answers.shown[0]);
        }
        EXPECT_EQ(c.box->GetValue(), c.checkedAfter);
        // One click stores one value, the final one. When the user answers No, the brief unchecked
        // state must not be stored before the box is checked again.
        ASSERT_EQ(client.testSettings->stored.size(), 1u);
        EXPECT_EQ(client.testSettings->stored[0].second, c.checkedAfter);
    }
}

// The front option starts as its setting says; every click stores the new state.
class FrontOption : public InstallWindow, public testing::WithParamInterface<bool> {};

TEST_P(FrontOption, StartsAsSetAndStoresEveryToggle) {
    const bool initially = GetParam();
    client.testSettings->front.checked = initially;
    Open();
    CheckBox* front = manager->GetBeginScreen()->GetFrontOption();
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(front->GetValue(), initially);
    user::Click(front);
    EXPECT_EQ(front->GetValue(), !initially);
    user::Click(front);
    // Two toggles lead back to the start: from false the stored values are true, then false; from
    // true they are false, then true. The starting value itself is not stored.
    EXPECT_EQ(client.testSettings->stored,
              (std::vector<std::pair<std::wstring, bool>>{{L"autostart", !initially},
                                                          {L"autostart", initially}}));
}

INSTANTIATE_TEST_SUITE_P(Cases, FrontOption, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& row) {
                             return std::string(row.param ? "checked" : "unchecked");
                         });

TEST_F(InstallFlow, CustomLinkWorksFromTheKeyboard) {
    Open();
    wxWindow* link = manager->GetBeginScreen()->GetCustomLink();
    link->SetFocus();
    // Focus may arrive only after events have been handled, and a key pressed before that would go
    // to another window.
    ASSERT_TRUE(WaitFor([link] { return user::HasFocus(link); }));
    user::PressKey(WXK_SPACE);
    EXPECT_TRUE(Shows(manager->GetSettingsScreen()));
}

TEST_F(InstallFlow, BrowseShowsWhatTheSettingsReturn) {
    Open();
    SettingsScreen* screen = manager->GetSettingsScreen();
    manager->ShowScreen(screen);
    Pump();
    const std::wstring chosen = sandbox.Path(L"Tools & Drivers");
    std::filesystem::create_directories(testing_support::ToFsPath(chosen));
    // The first request picks a folder and the second is cancelled, which an empty optional stands
    // for. Reading with at() makes an unexpected third request throw instead of reading past the
    // end.
    std::vector<std::optional<std::wstring>> answers = {chosen, std::nullopt};
    int asked = 0;
    // The chooser is shared beyond this test and the lambda refers to local variables, so the
    // previous one is put back at the end; left in place, it would be called with those variables
    // gone.
    const FolderChooser previous = SetFolderChooser([&] { return answers.at(asked++); });
    user::Click(screen->GetBrowseButton());
    EXPECT_EQ(asked, 1);
    // The field shows the path that the settings made from the chosen folder, not the folder
    // itself. Both parts contain an ampersand, which wxWidgets labels treat as a mnemonic marker,
    // so a field that swallowed it would fail here.
    EXPECT_EQ(screen->folderText->GetValue().ToStdWstring(), chosen + L"/Olvaren & Co");
    // Cancelled: nothing changes.
    screen->Browse();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(screen->folderText->GetValue().ToStdWstring(), chosen + L"/Olvaren & Co");
    SetFolderChooser(previous);
}

TEST_F(InstallFlow, LegalLinksSitWhereTheColumnsWidthPutsThem) {
    Open();
    wxWindow* license = manager->GetBeginScreen()->GetLicenseLink();
    wxWindow* privacy = manager->GetBeginScreen()->GetPrivacyLink();
    ASSERT_TRUE(license && privacy);
    // The links' row spans the right column less its margins of 40 on each side.
    const int column = license->GetParent()->GetClientSize().GetWidth() - 80;
    struct Case {
        const char* name;
        wxString privacyText;
        bool besideEachOther;
    };
    const Case cases[] = {
        {"both fit: one row", privacy->GetLabel(), true},
        {"too wide together: the second link on the next line",
         "Privacy policy, cookies and how your data is kept", false},
        {"fit again: back on one row", privacy->GetLabel(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        privacy->SetLabel(c.privacyText);
        // A window caches its best size, so without this the layout would go on using the width of
        // the old text. The original label was copied into the cases before any change, which lets
        // the last case restore it.
        privacy->InvalidateBestSize();
        license->GetParent()->Layout();
        Pump();
        const wxRect first = license->GetRect();
        const wxRect second = privacy->GetRect();
        ASSERT_LE(second.width, column) << "the case needs a link that fits alone";
        // Text widths depend on the font, so the test first confirms that the case is what it
        // claims to be. In a column of 320, links of 100 and 150 need 100 + 20 + 150 = 270 and
        // share a row; with a second link of 250 they need 370 and must wrap.
        EXPECT_EQ(first.width + 20 + second.width <= column, c.besideEachOther)
            << "the case's widths do not make the case";
        if (c.besideEachOther) {
            EXPECT_EQ(second.y, first.y);
            // GetRight is the last pixel inside the rectangle, so the next free one is one
            // further, and the gap of 20 follows. A link at x 40 with width 100 ends at 139, which
            // puts the second at 160.
            EXPECT_EQ(second.x, first.GetRight() + 1 + 20);
        } else {
            EXPECT_EQ(second.x, first.x);
            EXPECT_GE(second.y, first.GetBottom() + 1);
        }
    }
}

TEST_F(InstallFlow, BeginScreenLeavesOutWhatTheSettingsDoNotHave) {
    client.testSettings->free = false;
    client.testSettings->license.clear();
    client.testSettings->privacy.clear();
    // The label is filled in but the first field, under which a toggle is stored, is empty; that
    // alone must leave the option out.
    client.testSettings->front = {L"", L"Add shortcut to desktop", true};
    Open();
    EXPECT_EQ(manager->GetBeginScreen()->GetBadge(), nullptr);
    EXPECT_EQ(manager->GetBeginScreen()->GetFrontOption(), nullptr);
    // The lookup by name returns the first match, so getting the Custom link back shows that no
    // licence or privacy link was found ahead of it.
    EXPECT_EQ(manager->GetBeginScreen()->FindWindow("hyperlink"),
              manager->GetBeginScreen()->GetCustomLink());
}

namespace {

// The record comes from a newly started program; under Wine on a busy machine a start alone can
// take several seconds, so this waits longer than a window's answer would take. The recorder
// renames the record into place whole, but on Windows the renaming process holds it open with
// delete access for a moment after the new name appears, and a reader that does not share delete
// access is refused: the record counts as written once it can be opened, and is read then.
std::optional<std::vector<std::string>> ReadRecord(const std::wstring& record) {
    std::vector<std::string> lines;
    const bool opened = WaitFor(
        [&] {
            // Each attempt opens a new stream, and lines are added only in the attempt that
            // succeeds, so retries cannot duplicate them.
            std::ifstream in(testing_support::ToFsPath(record));
            if (!in.is_open()) {
                return false;
            }
            for (std::string line; std::getline(in, line);) {
                lines.push_back(line);
            }
            return true;
        },
        std::chrono::seconds(20));
    if (!opened) {
        // Keeps "never written" apart from a record that exists but is empty, which comes back as
        // an empty list.
        return std::nullopt;
    }
    return lines;
}

} // namespace

TEST_F(InstallFlow, WithoutRightsInstallRestartsElevatedOnTheProgressScreen) {
    // The fake has to be in place before the click, since the restart follows from it directly.
    const std::wstring record = InstallFakeElevation(sandbox, ownPath);
    OverrideUserAdmin(false);
    Open({L"/lang=de", L"/extra=1"});
    ASSERT_TRUE(client.NeedsElevation());
    // Read now because the window is gone after the click, and the restarted program must be told
    // this very position.
    const wxPoint position = window->GetPosition();

    user::Click(manager->GetBeginScreen()->GetInstallButton());
    ASSERT_TRUE(WindowGone());
    EXPECT_FALSE(client.ran);
    client.Finish();
    const std::optional<std::vector<std::string>> record_lines = ReadRecord(record);
    ASSERT_TRUE(record_lines.has_value()) << "no record was written";
    EXPECT_FALSE(client.completed);

    const std::vector<std::string>& lines = *record_lines;
    // Five lines are the program's path, the three relaunch entries and /extra=1. The ranges below
    // depend on this count, so a different one stops the test here.
    ASSERT_EQ(lines.size(), 5u) << testing::PrintToString(lines);
    EXPECT_EQ(lines[0], wxString(ownPath).utf8_string());
    // The relaunch entries come first, in any order among themselves; then the other options
    // of this start (its /lang would undo a later choice).
    std::vector<std::string> relaunch(lines.begin() + 1, lines.begin() + 4);
    // Sorting removes the free order of the three entries, so they can be compared with a list
    // that is itself in alphabetical order.
    std::sort(relaunch.begin(), relaunch.end());
    EXPECT_EQ(relaunch, (std::vector<std::string>{"/lang=de",
                                                  "/pos=" + std::to_string(position.x) + "," +
                                                      std::to_string(position.y),
                                                  "/screen=proc"}));
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 4, lines.end()),
              (std::vector<std::string>{"/extra=1"}));
}

TEST_F(InstallFlow, WithoutRightsCustomRestartsElevatedOnTheSettingsScreen) {
    const std::wstring record = InstallFakeElevation(sandbox, ownPath);
    OverrideUserAdmin(false);
    Open({});
    user::Click(manager->GetBeginScreen()->GetCustomLink());
    ASSERT_TRUE(WindowGone());
    client.Finish();
    const std::optional<std::vector<std::string>> lines = ReadRecord(record);
    ASSERT_TRUE(lines.has_value()) << "no record was written";
    // Only the requested screen differs from the restart through the install button, so this looks
    // for that entry alone, wherever it stands.
    EXPECT_NE(std::find(lines->begin(), lines->end(), "/screen=set"), lines->end());
}

TEST_F(InstallFlow, TheElevatedInstanceContinuesWhereTheFirstStopped) {
    // With rights already present the same request for the progress screen must not lead to
    // another restart; the tasks run in this window without a click.
    OverrideUserAdmin(true);
    Open({L"/screen=proc", L"/pos=150,160", L"/lang=de", L"/extra=1"});
    EXPECT_FALSE(client.NeedsElevation());
    EXPECT_TRUE(Current() == manager->GetProcessScreen() || Current() == manager->GetEndScreen());
    EXPECT_EQ(window->GetPosition(), wxPoint(150, 160));
    EXPECT_EQ(translations->GetCurrent(), L"de");
    EXPECT_EQ(Translate("Install"), "Installieren");
    EXPECT_TRUE(WaitFor([this] { return client.ran.load(); }));
}
