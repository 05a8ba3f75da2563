/*
 * Drives the uninstaller's real window with clicks, keys and close requests, then checks both what
 * it shows and what is left of a sandboxed installation. Each test builds its own UninstallWindow,
 * which brings the installation, the window and a client that can hold the removal at a gate. The
 * removal runs beside the GUI thread, so tests wait with WaitFor for a screen or flag instead of
 * reading it straight after a click. A test that holds the removal must set released before the
 * end screen can come. Take gives the state of the installation as an Inventory, and DialogAnswers
 * both answers and records message boxes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include <wx/choice.h>
#include <wx/filename.h>
#include <wx/gauge.h>
#include <wx/msgdlg.h>
#include <wx/process.h>
#include <wx/stattext.h>
#include <wx/stdpaths.h>
#include <wx/uiaction.h>

#include "system/process.h"
#include "ui/end_screen.h"
#include "ui/lang_selector.h"
#include "ui/process_screen.h"
#include "ui/styled_button.h"
#include "ui/window_header.h"
#include "uninstall_window.h"
#include "unit/app/program_exit.h"

namespace {

using namespace testing_support;

// Everything the removal takes away, and whether it is there.
struct Inventory {
    // Take fills these by position, so a field that is added or moved here must be added or moved
    // there too; swapped flags would still compile.
    bool productExe, subfolder, localData, roamingData, temp, desktop, startup, startMenu,
        startMenuFolder, productKey, uninstallKey, autostart, uninstaller;
};

// Only looks and changes nothing, so it can be called before, between and after runs. The result
// is a snapshot: take a new one after each step that may remove something.
Inventory Take(const Installation& p) {
    return {Exists(p.install.Join(L"pellamor.exe").Path()),
            Exists(p.install.Join(L"drivers").Path()),
            Exists(p.context->GetLocalDataDirectory().Path()),
            Exists(p.context->GetRoamingDataDirectory().Path()),
            Exists(p.System(SystemDirectory::Temp).Join(p.systemName).Path()),
            Exists(p.Shortcut(p.System(SystemDirectory::Desktop)).Path()),
            Exists(p.Shortcut(p.System(SystemDirectory::Startup)).Path()),
            Exists(p.Shortcut(p.StartMenu()).Path()),
            Exists(p.StartMenu().Join(p.systemName).Path()),
            p.KeyExists(p.ProductSubkey()),
            p.KeyExists(p.UninstallSubkey()),
            p.AutostartValueExists(),
            Exists(p.ownPath)};
}

void ExpectAllThere(const Installation& p) {
    const Inventory i = Take(p);
    // The entries are listed by hand, so a new Inventory field is checked only once it is added
    // here.
    for (const bool there : {i.productExe, i.subfolder, i.localData, i.roamingData, i.temp,
                             i.desktop, i.startup, i.startMenu, i.startMenuFolder, i.productKey,
                             i.uninstallKey, i.autostart, i.uninstaller}) {
        EXPECT_TRUE(there);
    }
}

// A program that sleeps under the product's executable name in folder, ended with the object.
class FakeProduct {
public:
    // The process starts with the object, so the moment of construction decides whether a press of
    // the uninstall button finds it.
    explicit FakeProduct(const Directory& folder) : pid(StartFakeProduct(folder)) {}
    // Waits until the process is really gone, since a test may press the button right after the
    // object's end and expect that no question comes.
    ~FakeProduct() {
        if (Running()) {
            wxKill(pid, wxSIGKILL);
            WaitFor([this] { return !Running(); });
        }
    }
    // The check for zero comes first: on POSIX, process number 0 in a signal means the caller's
    // own process group, so a failed start must never reach the wxKill in the destructor.
    bool Running() const { return pid != 0 && wxProcess::Exists(pid); }

private:
    long pid;
};

// Header mode and close mode follow the screens: Welcome with CloseAtOnce, Busy with Refuse, then
// Plain with CloseAtOnce. They are read on each screen because a wrong pair would leave the window
// closable during the removal, or stuck after it.
TEST(UninstallFlow, ConfirmUninstallProgressEndClose) {
    // Held until released: a fast removal would otherwise pass the progress screen unseen.
    UninstallWindow run({}, true);
    ASSERT_TRUE(run.initialized);
    UninstallerManager& flow = run.Manager();
    EXPECT_TRUE(run.Showing(flow.GetConfirmationScreen()));
    EXPECT_EQ(run.window->GetHeader()->GetMode(), HeaderMode::Welcome);
    EXPECT_EQ(run.window->GetCloseMode(), CloseMode::CloseAtOnce);
    ExpectAllThere(run.product);

    user::Click(flow.GetConfirmationScreen()->uninstallButton);
    ASSERT_TRUE(WaitFor([&] { return run.Showing(flow.GetProcessScreen()); }));
    EXPECT_EQ(run.window->GetHeader()->GetMode(), HeaderMode::Busy);
    EXPECT_EQ(run.window->GetCloseMode(), CloseMode::Refuse);

    // Set only after the checks of the progress screen, as the end screen may replace it as soon
    // as events are handled again.
    run.client.released = true;
    ASSERT_TRUE(WaitFor([&] { return run.Showing(flow.GetEndScreen()); }));
    // The progress screen outlives its turn in the window, so its last values can still be read.
    EXPECT_EQ(flow.GetProcessScreen()->percentLabel->GetLabel(), "100%");
    EXPECT_EQ(flow.GetProcessScreen()->gauge->GetValue(), 100);
    EXPECT_EQ(run.window->GetHeader()->GetMode(), HeaderMode::Plain);
    EXPECT_EQ(run.window->GetCloseMode(), CloseMode::CloseAtOnce);
    const Inventory after = Take(run.product);
    // Joined with ||, so a single leftover fails the check. The uninstaller itself is left out and
    // checked on its own below.
    EXPECT_FALSE(after.productExe || after.subfolder || after.localData || after.roamingData ||
                 after.temp || after.desktop || after.startup || after.startMenu ||
                 after.startMenuFolder || after.productKey || after.uninstallKey ||
                 after.autostart);
    EXPECT_TRUE(after.uninstaller) << "the running uninstaller stays for the delayed removal";
    EXPECT_TRUE(run.client.GetContext()->IsUninstalled());

    user::Click(flow.GetEndScreen()->finishButton);
    EXPECT_TRUE(WaitFor([&] { return run.Closed(); }));
}

TEST(UninstallFlow, FileInUseEndsWithTheRestartLine) {
    if (!IsolatedFromSystem()) {
        GTEST_SKIP() << "a restart acts on the whole machine: Windows has a test in a Wine "
                        "prefix of its own";
    }
    // Russian is set on the command line, so the restart line below can be compared with a literal
    // text instead of with Translate's own result.
    UninstallWindow run({L"/lang=ru"});
    UninstallerManager& flow = run.Manager();
    EndScreen* const end = flow.GetEndScreen();
    EXPECT_FALSE(end->restartLabel->IsShown());
    // Must be open before the click and stay open while the removal runs; the object therefore
    // lives to the end of the test.
    const HeldOpen hold(run.product.install.Join(L"drivers").Join(L"db.bin").Path());
    ASSERT_TRUE(hold.Ready());
    user::Click(flow.GetConfirmationScreen()->uninstallButton);
    ASSERT_TRUE(WaitFor([&] { return run.Showing(end); }));
    // A file left to the restart is no failure: the run still counts as uninstalled and reaches
    // the end screen.
    EXPECT_TRUE(run.client.GetContext()->IsUninstalled());
    EXPECT_TRUE(end->restartLabel->IsShown());
    wxString shown = end->restartLabel->GetLabel();
    // The label keeps its text with the line breaks that wrapping put in, so they become blanks
    // again before the comparison.
    shown.Replace("\n", " ");
    EXPECT_EQ(shown.utf8_string(),
              "Некоторые файлы используются и будут удалены после перезагрузки компьютера.");
    // One open file accounts for three entries: db.bin stays, so drivers is not empty and stays,
    // and so does the folder around it.
    EXPECT_EQ(RestartMachine().size(), 3u) << "the file, its folder, the installation folder";
}

TEST(UninstallFlow, CancelRemovesNothingAndSchedulesNothing) {
    UninstallWindow run;
    // Lists the whole sandbox, which also covers files that Inventory has no field for.
    const std::string before = ChecksumListing(run.product.sandbox.Root());
    user::Click(run.Manager().GetConfirmationScreen()->cancelButton);
    ASSERT_TRUE(WaitFor([&] { return run.Closed(); }));
    run.client.Finish(); // what the exit handler does next
    EXPECT_FALSE(run.client.GetContext()->IsUninstalled());
    // Gives a removal that was scheduled by mistake the time to act before the second listing.
    Pump(std::chrono::milliseconds(500));
    EXPECT_EQ(ChecksumListing(run.product.sandbox.Root()), before);
    ExpectAllThere(run.product);
}

TEST(UninstallFlow, CloseRequestsDuringProgressDoNothing) {
    UninstallWindow run({}, true); // the task list waits until released
    UninstallerManager& flow = run.Manager();
    user::Click(flow.GetConfirmationScreen()->uninstallButton);
    ASSERT_TRUE(WaitFor([&] { return run.Showing(flow.GetProcessScreen()); }));

    // Without the force argument this close may be vetoed, which is what the Refuse mode relies
    // on. The log-off test covers the close that may not be vetoed.
    run.window->Close();        // the taskbar's close command
    user::PressKey(WXK_ESCAPE); // the keyboard
    user::PressKey(WXK_F4, wxMOD_ALT);
    // That nothing happens cannot be waited for, so events get a fixed time in which a wrongly
    // accepted close would show.
    Pump(std::chrono::milliseconds(300));
    EXPECT_FALSE(run.Closed());
    EXPECT_TRUE(run.Showing(flow.GetProcessScreen()));
    EXPECT_FALSE(run.window->GetHeader()->GetWindowButtons()->IsShown());

    run.client.released = true;
    EXPECT_TRUE(WaitFor([&] { return run.Showing(flow.GetEndScreen()); }));
    // The refused requests are dropped, not saved up: the window stays open even though the end
    // screen allows closing again.
    EXPECT_FALSE(run.Closed());
}

TEST(UninstallFlow, RunningProductIsStoppedOnlyWhenTheUserAgrees) {
    UninstallWindow run;
    UninstallerManager& flow = run.Manager();
    // Started after the window exists, so the question can only come from a check made at the
    // press, not at the program's start.
    FakeProduct product(run.product.install);
    ASSERT_TRUE(product.Running());

    {
        // Lives in a block of its own so that it is gone before the second set of answers is
        // created.
        DialogAnswers no({wxID_NO});
        user::Click(flow.GetConfirmationScreen()->uninstallButton);
        Pump(std::chrono::milliseconds(300));
        // Stops the test here when no box came, because the lines below read the first entry.
        ASSERT_EQ(no.shown.size(), 1u);
        EXPECT_EQ(no.shown[0].message,
                  Translate("The program is running. It will be closed for correct continuation."));
        EXPECT_EQ(no.shown[0].caption, Translate("Warning"));
        EXPECT_TRUE(no.shown[0].style & wxYES_NO);
    }
    // A No leads back to where the user was: same screen, product alive, nothing removed. The next
    // press starts over from there.
    EXPECT_TRUE(run.Showing(flow.GetConfirmationScreen()));
    EXPECT_TRUE(product.Running());
    ExpectAllThere(run.product);

    DialogAnswers yes({wxID_YES});
    user::Click(flow.GetConfirmationScreen()->uninstallButton);
    EXPECT_EQ(yes.shown.size(), 1u);
    // Running asks the system on each call, so this waits for the end of the real process and not
    // for a flag in the flow.
    EXPECT_TRUE(WaitFor([&] { return !product.Running(); }));
    EXPECT_TRUE(WaitFor([&] { return run.Showing(flow.GetEndScreen()); }));
    EXPECT_FALSE(Exists(run.product.install.Join(L"drivers").Path()));
}

TEST(UninstallFlow, EveryPressChecksTheProcessesOfNow) {
    UninstallWindow run;
    UninstallerManager& flow = run.Manager();
    // Each call has its own recorder, so the count starts at zero for every press. The No keeps
    // the flow on the confirmation screen, ready for the next press.
    const auto pressAndCountQuestions = [&] {
        DialogAnswers no({wxID_NO});
        user::Click(flow.GetConfirmationScreen()->uninstallButton);
        return no.shown.size();
    };
    auto product = std::make_unique<FakeProduct>(run.product.install);
    EXPECT_EQ(pressAndCountQuestions(), 1u);
    // The user closes the product and starts it again (another process): still running.
    product.reset();
    // The reset above has to come first: assignment alone would start the new process while the
    // old one still runs, and the test would no longer show a restart.
    product = std::make_unique<FakeProduct>(run.product.install);
    EXPECT_EQ(pressAndCountQuestions(), 1u);
    EXPECT_TRUE(run.Showing(flow.GetConfirmationScreen()));
    // Closed for good: the next press goes ahead without a question.
    product.reset();
    // With no question, the prepared No is never used and the removal starts from this press.
    EXPECT_EQ(pressAndCountQuestions(), 0u);
    EXPECT_TRUE(WaitFor([&] { return run.Showing(flow.GetEndScreen()); }));
}

TEST(UninstallFlow, SameNamedProgramElsewhereIsNoQuestion) {
    UninstallWindow run;
    UninstallerManager& flow = run.Manager();
    const Directory elsewhere(run.product.sandbox.Path(L"elsewhere"));
    WriteTextFile(elsewhere.Join(L"placeholder").Path(), "x");
    FakeProduct other(elsewhere);
    ASSERT_TRUE(other.Running());

    // No answers are prepared because no box is expected; one that came would still be found in
    // shown.
    DialogAnswers none;
    user::Click(flow.GetConfirmationScreen()->uninstallButton);
    EXPECT_TRUE(WaitFor([&] { return run.Showing(flow.GetEndScreen()); }));
    EXPECT_TRUE(none.shown.empty());
    // The program must survive as well: the flow has to go by the folder a process runs from, not
    // by its executable name alone.
    EXPECT_TRUE(other.Running());
}

TEST(UninstallFlow, RemovalFailureIsShownAndEndsTheRunWithNothingAfterIt) {
    UninstallWindow run;
    // A desktop "shortcut" that exists and cannot be removed: a folder with content.
    const Installation& p = run.product;
    // A Directory placed on the shortcut's own path: first the file there is removed, then the
    // same path serves as a folder.
    const Directory desktopShortcut = p.Shortcut(p.System(SystemDirectory::Desktop));
    desktopShortcut.RemoveFile();
    WriteTextFile(desktopShortcut.Join(L"inside.txt").Path(), "x");

    {
        DialogAnswers error({wxID_OK});
        user::Click(run.Manager().GetConfirmationScreen()->uninstallButton);
        // No button is pressed for this: once the error is answered, the window closes by itself
        // and the end screen is not offered.
        EXPECT_TRUE(WaitFor([&] { return run.Closed(); }));
        ASSERT_EQ(error.shown.size(), 1u);
        EXPECT_EQ(error.shown[0].caption, "Error");
        EXPECT_TRUE(error.shown[0].style & wxICON_ERROR);
        // The message has to name the path, as the user could not otherwise tell which entry
        // stopped the removal.
        EXPECT_NE(error.shown[0].message.Find(wxString(desktopShortcut.Path())), wxNOT_FOUND)
            << error.shown[0].message;
    }

    // Before the failure: removed. The failed shortcut and everything after it: still there.
    const Inventory after = Take(p);
    // Together these checks pin the order of the task list: program files, local data and
    // temporary files go before the desktop shortcut; the other shortcuts, the keys and the
    // autostart value come after it. Moving a task across that point changes what a failed run
    // leaves behind.
    EXPECT_FALSE(after.productExe || after.subfolder || after.localData || after.temp);
    EXPECT_TRUE(after.startup && after.startMenu && after.startMenuFolder && after.productKey &&
                after.uninstallKey && after.autostart);
    EXPECT_TRUE(Exists(desktopShortcut.Path()));
    // Called by hand because the test process does not exit here; the mark must still be missing
    // after the exit step has run.
    run.client.Finish();
    EXPECT_FALSE(run.client.GetContext()->IsUninstalled()) << "no folder removal scheduled";
}

TEST(UninstallFlow, RefusedConfigurationIsShownAndNothingIsRemoved) {
    // The value climbs out of its parent folder with "..". The window still opens with it, and the
    // refusal comes only with the press of the button.
    UninstallWindow run({L"/AppData=../outside"});
    {
        DialogAnswers error({wxID_OK});
        user::Click(run.Manager().GetConfirmationScreen()->uninstallButton);
        EXPECT_TRUE(WaitFor([&] { return run.Closed(); }));
        ASSERT_EQ(error.shown.size(), 1u);
        EXPECT_EQ(error.shown[0].caption, "Error");
        // Both the option's name and the refused value must be in the message, so that the user
        // can find the argument to correct.
        EXPECT_NE(error.shown[0].message.Find("AppData"), wxNOT_FOUND) << error.shown[0].message;
        EXPECT_NE(error.shown[0].message.Find("../outside"), wxNOT_FOUND);
    }
    ExpectAllThere(run.product);
    run.client.Finish();
    EXPECT_FALSE(run.client.GetContext()->IsUninstalled()) << "no folder removal scheduled";
}

TEST(UninstallFlow, LanguageSwitchRetranslatesEveryScreen) {
    UninstallWindow run;
    UninstallerManager& flow = run.Manager();
    LangSelector* languages = run.window->GetHeader()->GetLanguageControl();
    // The items start with two blanks, and FindString compares whole items, so the blanks belong
    // to the search text.
    const int german = languages->FindString("  Deutsch");
    ASSERT_NE(german, wxNOT_FOUND);

    // As the user does it: choose the item, the control reports the selection.
    languages->SetSelection(german);
    // SetSelection sends no event in wxWidgets, so the one a user's choice would cause is built
    // and sent here.
    wxCommandEvent chosen(wxEVT_CHOICE, languages->GetId());
    chosen.SetInt(german);
    chosen.SetEventObject(languages);
    languages->ProcessWindowEvent(chosen);
    Pump(std::chrono::milliseconds(100));

    // The configuration stores the language code, not the name shown in the list.
    EXPECT_EQ(run.client.GetConfig()->Get(L"lang"), L"de");
    const ProductTexts& x = run.texts;
    struct Case {
        const char* name;
        // The base class is enough, since GetLabel is virtual, and it lets labels and buttons
        // share one table.
        wxWindow* control;
        wxString english;
    };
    const Case cases[] = {
        {"message", flow.GetConfirmationScreen()->message,
         L"To uninstall the program, click «Uninstall»."},
        {"uninstall", flow.GetConfirmationScreen()->uninstallButton, "Uninstall"},
        {"cancel", flow.GetConfirmationScreen()->cancelButton, "Cancel"},
        {"progress title", flow.GetProcessScreen()->title, x.progressTitle},
        {"progress", flow.GetProcessScreen()->progressLabel, "Progress"},
        {"finish message", flow.GetEndScreen()->finishLabel, x.finishMessage},
        {"finish button", flow.GetEndScreen()->finishButton, x.finishButton},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const wxString label = c.control->GetLabel();
        // Needed beside the comparison below: if Translate returned the English text for want of a
        // translation, that one would hold with an untranslated label.
        EXPECT_NE(label, c.english);
        // Wrapping puts line breaks where blanks were.
        wxString unwrapped = label;
        unwrapped.Replace("\n", " ");
        EXPECT_EQ(unwrapped, Translate(c.english));
    }
    // The product's name is only a part of this text, so it is searched for. The two name labels
    // below hold nothing else and must stay the same in every language.
    EXPECT_NE(flow.GetProcessScreen()->note->GetLabel().Find(x.displayName), wxNOT_FOUND);
    EXPECT_EQ(flow.GetConfirmationScreen()->nameLabel->GetLabel(), x.displayName);
    EXPECT_EQ(flow.GetEndScreen()->nameLabel->GetLabel(), x.displayName);
}

TEST(UninstallFlow, WholeUninstallWithTheKeyboard) {
    UninstallWindow run;
    UninstallerManager& flow = run.Manager();
    // Simulated keys go to whichever window has the focus, so this one is brought to the front
    // first.
    run.window->Raise();
    // A fatal check, because without the focus the keys below would reach some other control or
    // program.
    ASSERT_TRUE(
        WaitFor([&] { return user::HasFocus(flow.GetConfirmationScreen()->uninstallButton); }));

    user::PressKey(WXK_TAB);
    EXPECT_TRUE(user::HasFocus(flow.GetConfirmationScreen()->cancelButton));
    // Goes back to the uninstall button; Enter on the cancel button would end the run with nothing
    // removed.
    user::PressKey(WXK_TAB, wxMOD_SHIFT);
    EXPECT_TRUE(user::HasFocus(flow.GetConfirmationScreen()->uninstallButton));

    user::PressKey(WXK_RETURN);
    ASSERT_TRUE(WaitFor([&] { return run.Showing(flow.GetEndScreen()); }));
    // The focus must move along with the screen, or the Enter below would not reach the finish
    // button.
    EXPECT_TRUE(user::HasFocus(flow.GetEndScreen()->finishButton));
    EXPECT_TRUE(run.client.GetContext()->IsUninstalled());
    user::PressKey(WXK_RETURN);
    EXPECT_TRUE(WaitFor([&] { return run.Closed(); }));
}

TEST(UninstallFlow, HeldEnterOnUninstallRunsTheTaskListOnce) {
    // Held inside the removal, so that the repeated key-downs arrive while the first run is
    // certainly still going on.
    UninstallWindow run({}, Gate::InsideRemoval);
    UninstallerManager& flow = run.Manager();
    int ends = 0;
    // Counts the calls and passes them on. The old action is copied into shown before the
    // assignment takes place; a lambda that read primaryAction when called would call itself
    // without end.
    flow.GetProcessScreen()->primaryAction = [&, shown = flow.GetProcessScreen()->primaryAction] {
        ++ends;
        shown();
    };
    run.window->Raise();
    ASSERT_TRUE(
        WaitFor([&] { return user::HasFocus(flow.GetConfirmationScreen()->uninstallButton); }));

    DialogAnswers none;
    // A held key: key-downs without a key-up. The X server drops a second fake press of a key
    // that is down, so the repeats are handed to the button as the toolkit delivers them.
    wxUIActionSimulator keyboard;
    keyboard.KeyDown(WXK_RETURN);
    // From here on the first key-down has done its work, so each repeat below meets a removal that
    // is already running.
    ASSERT_TRUE(WaitFor([&] { return run.client.holding.load(); }));
    StyledButton* button = flow.GetConfirmationScreen()->uninstallButton;
    for (int i = 0; i < 5; ++i) {
        wxKeyEvent repeat(wxEVT_KEY_DOWN);
        repeat.m_keyCode = WXK_RETURN;
        repeat.SetEventObject(button);
        // Handed straight to the button, which therefore receives it although its screen is no
        // longer the one shown.
        button->ProcessWindowEvent(repeat);
        Pump(std::chrono::milliseconds(50));
    }
    // Without this the X server would go on treating Enter as down, also for tests that run later.
    keyboard.KeyUp(WXK_RETURN);
    Pump(std::chrono::milliseconds(200));
    EXPECT_TRUE(run.Showing(flow.GetProcessScreen()));

    run.client.released = true;
    ASSERT_TRUE(WaitFor([&] { return run.Showing(flow.GetEndScreen()); }));
    // Leaves time for a second run or a second end to show up before they are counted.
    Pump(std::chrono::milliseconds(300));
    EXPECT_EQ(run.client.runs, 1);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(none.shown.empty()) << "no error";
    EXPECT_TRUE(run.client.GetContext()->IsUninstalled());
    EXPECT_FALSE(run.Closed());
}

// Sends window the messages of a log-off from another process (a small helper program): the
// query, then the end of the session. The helper's exit code: 0 when the query was refused and
// the end was delivered, 1 when the query was accepted, higher when a message could not be
// sent; -1 when the helper did not run.
int SendLogOff(wxWindow* window) {
    // The helper is expected in the folder of the test program itself, whatever the current folder
    // is.
    const wxString helper =
        wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPathWithSep() + "end_session.exe";
    // The path is quoted because it may contain blanks. The window handle goes over as a
    // hexadecimal number, which works because window handles are valid across processes on
    // Windows.
    const wxString command = wxString::Format(
        "\"%s\" %llx", helper,
        static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(window->GetHandle())));
    auto* process = new wxProcess;
    int status = -1;
    bool ended = false;
    // Handling this event also settles ownership: the toolkit deletes a wxProcess itself only when
    // nobody handled its end, so here the delete is left to this function.
    process->Bind(wxEVT_END_PROCESS, [&](wxProcessEvent& event) {
        status = event.GetExitCode();
        ended = true;
    });
    // Zero means that nothing was started. No end event will follow, so the object is deleted at
    // once.
    if (wxExecute(command, wxEXEC_ASYNC, process) == 0) {
        delete process;
        return -1;
    }
    // The helper waits for the answers, which this thread gives while it handles events.
    if (!WaitFor([&] { return ended; }, std::chrono::milliseconds(30000))) {
        process->Detach(); // deleted by the toolkit when the helper ends
        return -1;
    }
    delete process;
    return status;
}

TEST(UninstallFlow, LogOffDuringTheRemovalStopsBetweenEntriesAndARerunCompletes) {
    struct Case {
        const char* name;
        Gate gate;
    };
    // The two gates cover a worker that has removed nothing yet and one that is in the middle of
    // its work.
    for (const Case& c : {Case{"held before the removal", Gate::BeforeRemoval},
                          Case{"held inside the removal", Gate::InsideRemoval}}) {
        SCOPED_TRACE(c.name);
        UninstallWindow run({}, c.gate);
        UninstallerManager& flow = run.Manager();
        user::Click(flow.GetConfirmationScreen()->uninstallButton);
        // The log-off must meet a worker that is waiting at the gate; sent earlier, it might
        // arrive before the removal has begun.
        ASSERT_TRUE(WaitFor([&] { return run.client.holding.load(); }));

        bool sessionEnded = false;
        bool stopped = false;
        if (RunsUnderWine()) {
            // The real messages. The toolkit answers the query with the window's close, which
            // is refused while the removal runs; on the end of the session its own handler
            // destroys the windows, runs the program's exit handler and exits the process.
            // Here the test's application does the same without the exit.
            const auto onEnd = [&](wxCloseEvent& event) {
                sessionEnded = true;
                EXPECT_FALSE(event.CanVeto());
                run.window->Close(true);
                stopped = RunProgramExitHandler(run.client) == 0;
            };
            wxTheApp->Bind(wxEVT_END_SESSION, onEnd);
            EXPECT_EQ(SendLogOff(run.window), 0) << "query refused, end of session delivered";
            // The handler refers to variables of this turn of the loop, so it has to go before
            // they do.
            wxTheApp->Unbind(wxEVT_END_SESSION, onEnd);
        } else {
            // The query is a close that may be refused, the end of the session one that may
            // not.
            EXPECT_FALSE(run.window->Close(false));
            EXPECT_FALSE(run.Closed());
            run.window->Close(true);
            sessionEnded = true;
            // What the toolkit runs next. Had the worker not stopped within its limit, the
            // process would have ended here.
            stopped = RunProgramExitHandler(run.client) == 0;
        }
        ASSERT_TRUE(sessionEnded);
        EXPECT_TRUE(stopped) << "the worker ended within the limit";
        EXPECT_TRUE(WaitFor([&] { return run.Closed(); }));
        // This test never sets released, so the worker can have left the gate only because it was
        // told to stop.
        EXPECT_FALSE(run.client.holding);
        EXPECT_EQ(run.client.runs, 1);
        // Stopped between two entries: not marked, so nothing was scheduled, and whatever the
        // next start needs is still there.
        EXPECT_FALSE(run.client.GetContext()->IsUninstalled());
        const Inventory stoppedAt = Take(run.product);
        // Held inside the removal, some files may be gone already, so only these entries are
        // required in both cases.
        EXPECT_TRUE(stoppedAt.uninstaller && stoppedAt.productKey && stoppedAt.uninstallKey &&
                    stoppedAt.autostart && stoppedAt.desktop);
        if (c.gate == Gate::BeforeRemoval) {
            ExpectAllThere(run.product);
        }

        // Runs the uninstaller again on the same installation. It has to cope with entries that
        // the stopped run already removed and take away the rest.
        EXPECT_TRUE(run.Rerun());
        const Inventory after = Take(run.product);
        EXPECT_FALSE(after.productExe || after.subfolder || after.localData || after.roamingData ||
                     after.temp || after.desktop || after.startup || after.startMenu ||
                     after.startMenuFolder || after.productKey || after.uninstallKey ||
                     after.autostart);
    }
}

// A close that cannot be refused (the end of the session) closes the window in every close
// mode without a question: nobody is there to answer it.
TEST(UninstallFlow, CloseThatCannotBeRefusedAsksNothingInAnyMode) {
    struct Case {
        const char* name;
        CloseMode mode;
    };
    for (const Case& c :
         {Case{"ask first", CloseMode::AskFirst}, Case{"close at once", CloseMode::CloseAtOnce},
          Case{"refuse", CloseMode::Refuse}}) {
        SCOPED_TRACE(c.name);
        UninstallWindow run;
        // Replaces the mode that the confirmation screen has set, so that each mode is tried on
        // the same screen.
        run.window->SetCloseMode(c.mode);
        // If a question did come, it would be recorded and answered No, so the test would fail
        // instead of hanging on an open box.
        DialogAnswers none({wxID_NO});
        run.window->Close(true);
        EXPECT_TRUE(WaitFor([&] { return run.Closed(); }));
        EXPECT_TRUE(none.shown.empty());
    }
}

TEST(UninstallFlow, EscapeOnTheConfirmationCancels) {
    UninstallWindow run;
    run.window->Raise();
    // Escape is delivered to the focused control, so the key waits until the window has the
    // keyboard.
    WaitFor([&] { return user::HasFocus(run.Manager().GetConfirmationScreen()->uninstallButton); });
    user::PressKey(WXK_ESCAPE);
    EXPECT_TRUE(WaitFor([&] { return run.Closed(); }));
    ExpectAllThere(run.product);
}

} // namespace

namespace {

using namespace testing_support;

TEST(ProgressScreen, ShowsWholePercentages) {
    UninstallWindow run;
    ProcessScreen* screen = run.Manager().GetProcessScreen();
    struct Case {
        float fraction;
        const char* text;
        int gauge;
    };
    // Values outside 0 to 1 are clamped: 1.2 gives 100 and -0.1 gives 0. Fractions are cut, not
    // rounded: 0.999 gives 99, so 100% cannot appear before the work is complete.
    const Case cases[] = {
        {1.2f, "100%", 100}, {-0.1f, "0%", 0}, {0.999f, "99%", 99}, {0.5f, "50%", 50}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        screen->SetProgress(c.fraction);
        EXPECT_EQ(screen->percentLabel->GetLabel(), c.text);
        EXPECT_EQ(screen->gauge->GetValue(), c.gauge);
    }
}

TEST(ProgressScreen, WorkerDeliversOnTheGuiThreadInOrder) {
    UninstallWindow run;
    // Given a worker of its own that reports 25% and 50% and then throws, with no removal
    // involved. The exception has to travel from the worker's thread to failureAction.
    auto* screen = new ProcessScreen(&run.Manager(), [](const ProgressCallback& progress) {
        progress(0.25f);
        progress(0.5f);
        throw ProcessException(L"step failed");
    });
    // Taken on the thread that runs the test and handles the window's events; the callback below
    // is compared with it.
    const auto gui = std::this_thread::get_id();
    std::vector<std::wstring> seen;
    // Recorded in the same list as the failure, so a wrongly reported success would show in the
    // final comparison, whichever came first.
    screen->primaryAction = [&] { seen.push_back(L"done"); };
    screen->failureAction = [&](const ProcessException& failure) {
        EXPECT_EQ(std::this_thread::get_id(), gui);
        // Every progress value arrived before the failure.
        EXPECT_EQ(screen->percentLabel->GetLabel(), "50%");
        seen.push_back(failure.message);
    };
    screen->StartWorker();
    ASSERT_TRUE(WaitFor([&] { return !seen.empty(); }));
    // The wait above ends with the first entry, so a second callback gets time to arrive before
    // the list is compared.
    Pump(std::chrono::milliseconds(200));
    EXPECT_EQ(seen, std::vector<std::wstring>{L"step failed"}) << "the done action is not called";
}

} // namespace
