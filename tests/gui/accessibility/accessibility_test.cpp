// What a screen reader finds in the window: another process (accessible_tree.exe) walks the
// window's accessible tree with the system's accessibility calls, as a reader does, and the
// tests compare it with what each screen shows, in English and Russian. Only the Windows build
// has these objects (natively GTK keeps its own tree); the tests run under wine64.
#include <gtest/gtest.h>

// The uninstall fixture first: it names a member (GetSystemDirectory) that the system's
// headers, which the install fixture and the toolkit's headers bring in, turn into a macro.
#include "uninstall/uninstall_window.h"
// Then the install fixture.
#include "install/install_window.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/gauge.h>
#include <wx/process.h>
#include <wx/stattext.h>
#include <wx/stdpaths.h>
#include <wx/tokenzr.h>
#include <wx/utils.h>

#include "support/gui/gui_test.h"
#include "support/gui/user_actions.h"
#include "ui/bordered_text.h"
#include "ui/check_box.h"
#include "ui/end_screen.h"
#include "ui/install_screens.h"
#include "ui/lang_selector.h"
#include "ui/main_window.h"
#include "ui/offer_screen.h"
#include "ui/process_screen.h"
#include "ui/styled_button.h"
#include "ui/window_header.h"

namespace {

using namespace testing_support;

/// One object of the tree as the helper read it.
struct Node {
    int depth = 0;
    wxString role;
    wxString name;
    wxString state;
    wxString value;
    /// What the default action is called ("Press", "Check", ...), empty when there is none.
    wxString defaultAction;

    bool Has(const wxString& word) const {
        wxStringTokenizer words(state, " ");
        while (words.HasMoreTokens()) {
            if (words.GetNextToken() == word) {
                return true;
            }
        }
        return false;
    }
    /// How it reads in the tables below: role, name, state and value.
    wxString Line() const {
        wxString line = role + " \"" + name + "\"";
        if (!state.empty()) {
            line += " (" + state + ")";
        }
        if (!value.empty()) {
            line += " = " + value;
        }
        return line;
    }
};

struct Tree {
    /// The helper's exit code; -1 when it did not run or end in time.
    int status = -1;
    std::vector<Node> nodes;
    /// The helper's line about the default action ("done" or "failed ...").
    wxString action;

    /// Every visible object a user acts on or reads as a control (not the panes, pictures and
    /// labels around them), in the tree's order. Below a client object inside the window (the
    /// web view) lies the web engine's tree, not the program's: it is left out.
    std::vector<wxString> Controls() const {
        std::vector<wxString> lines;
        int engineDepth = -1;
        for (const Node& node : nodes) {
            if (engineDepth >= 0 && node.depth > engineDepth) {
                continue;
            }
            engineDepth = node.role == "client" && node.depth > 0 ? node.depth : -1;
            if (!node.Has("invisible") && node.role != "client" && node.role != "pane" &&
                node.role != "graphic" && node.role != "static text") {
                lines.push_back(node.Line());
            }
        }
        return lines;
    }
    /// The names of the visible plain texts (labels, the badge), in the tree's order: what a
    /// reader reads between the controls.
    std::vector<wxString> Texts() const {
        std::vector<wxString> names;
        for (const Node& node : nodes) {
            if (!node.Has("invisible") && node.role == "static text") {
                names.push_back(node.name);
            }
        }
        return names;
    }
    /// The visible objects named name.
    std::vector<Node> Visible(const wxString& name) const {
        std::vector<Node> found;
        for (const Node& node : nodes) {
            if (node.name == name && !node.Has("invisible")) {
                found.push_back(node);
            }
        }
        return found;
    }
    wxString Text() const {
        wxString text;
        for (const Node& node : nodes) {
            text += wxString(' ', static_cast<std::size_t>(node.depth) * 2) + node.Line() + "\n";
        }
        return text;
    }
};

/// Runs the helper on window (and the default action of the visible object named actionName)
/// while this thread answers its calls, and reads what it wrote.
Tree ReadTree(wxWindow* window, const wxString& actionName = {}) {
    const wxString folder = wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPathWithSep();
    const wxString out = wxFileName::CreateTempFileName("a11y");
    wxString command = wxString::Format(
        "\"%saccessible_tree.exe\" %llx \"%s\"", folder,
        static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(window->GetHandle())),
        out);
    if (!actionName.empty()) {
        command += " \"" + actionName + "\"";
    }
    Tree tree;
    auto* process = new wxProcess;
    bool ended = false;
    process->Bind(wxEVT_END_PROCESS, [&](wxProcessEvent& event) {
        tree.status = event.GetExitCode();
        ended = true;
    });
    if (wxExecute(command, wxEXEC_ASYNC, process) == 0) {
        delete process;
        return tree;
    }
    // The helper's calls arrive as messages to this thread, which handles them while it waits.
    if (!WaitFor([&] { return ended; }, std::chrono::milliseconds(30000))) {
        process->Detach(); // deleted by the toolkit when the helper ends
        tree.status = -1;
        return tree;
    }
    delete process;
    wxString text;
    wxFFile file(out, "rb");
    if (file.IsOpened()) {
        file.ReadAll(&text, wxConvUTF8);
        file.Close();
    }
    wxRemoveFile(out);
    wxStringTokenizer lines(text, "\n");
    while (lines.HasMoreTokens()) {
        const wxString line = lines.GetNextToken();
        const wxArrayString fields = wxSplit(line, '\t', '\0');
        if (fields.size() == 3 && fields[0] == "action") {
            tree.action = fields[2];
            continue;
        }
        if (fields.size() != 5) {
            continue;
        }
        Node node;
        const wxString role = fields[0];
        const wxString trimmed = wxString(role).Trim(false);
        node.depth = static_cast<int>((role.size() - trimmed.size()) / 2);
        node.role = trimmed;
        node.name = fields[1];
        node.state = fields[2];
        node.value = fields[3];
        node.defaultAction = fields[4];
        tree.nodes.push_back(node);
    }
    return tree;
}

/// What the listening helper (accessible_events.exe) heard: one entry per change event, as
/// kind ("name", "value"), role, name and value.
struct Heard {
    /// The helper's exit code; -1 when it did not run or end in time.
    int status = -1;
    std::vector<wxArrayString> events;
    wxString text;
};

/// Another process listening, as a screen reader does, for this process's change events until
/// an object named awaited announces a new name.
class ChangeListener {
public:
    explicit ChangeListener(const wxString& awaited) {
        const wxString folder =
            wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPathWithSep();
        out = wxFileName::CreateTempFileName("events");
        ready = wxFileName::CreateTempFileName("ready");
        wxRemoveFile(ready);
        const wxString command =
            wxString::Format("\"%saccessible_events.exe\" %lu \"%s\" \"%s\" \"%s\"", folder,
                             wxGetProcessId(), out, ready, awaited);
        process = new wxProcess;
        process->Bind(wxEVT_END_PROCESS, [this](wxProcessEvent& event) {
            heard.status = event.GetExitCode();
            ended = true;
        });
        if (wxExecute(command, wxEXEC_ASYNC, process) == 0) {
            delete process;
            process = nullptr;
            return;
        }
        listening = WaitFor([this] { return ended || wxFileExists(ready); },
                            std::chrono::milliseconds(20000)) &&
                    !ended;
    }
    ChangeListener(const ChangeListener&) = delete;
    ChangeListener& operator=(const ChangeListener&) = delete;
    ~ChangeListener() {
        if (process != nullptr && !ended) {
            process->Detach(); // deleted by the toolkit when the helper ends
        } else {
            delete process;
        }
        wxRemoveFile(out);
        wxRemoveFile(ready);
    }

    bool Listening() const { return listening; }

    /// Waits until the helper has heard the awaited name (or given up) and reads what it heard.
    Heard Wait() {
        if (process == nullptr ||
            !WaitFor([this] { return ended; }, std::chrono::milliseconds(70000))) {
            return heard;
        }
        wxFFile file(out, "rb");
        if (file.IsOpened()) {
            file.ReadAll(&heard.text, wxConvUTF8);
            file.Close();
        }
        wxStringTokenizer lines(heard.text, "\n");
        while (lines.HasMoreTokens()) {
            heard.events.push_back(wxSplit(lines.GetNextToken(), '\t', '\0'));
        }
        return heard;
    }

private:
    wxString out;
    wxString ready;
    wxProcess* process = nullptr;
    bool ended = false;
    bool listening = false;
    Heard heard;
};

/// The texts the window shows outside its controls (labels and the badge), visible, in the
/// order of the window's children, with a wrapped label's line breaks as blanks: what the tree's
/// plain texts must name.
void CollectShownTexts(const wxWindow* window, std::vector<wxString>& texts) {
    for (const wxWindow* child : window->GetChildren()) {
        if (!child->IsShownOnScreen()) {
            continue;
        }
        if (const auto* label = wxDynamicCast(child, wxStaticText)) {
            wxString text = label->GetLabelText();
            text.Replace("\n", " ");
            texts.push_back(text);
        } else if (dynamic_cast<const BorderedText*>(child) != nullptr) {
            texts.push_back(child->GetLabel());
        }
        CollectShownTexts(child, texts);
    }
}

std::vector<wxString> ShownTexts(const wxWindow* window) {
    std::vector<wxString> texts;
    CollectShownTexts(window, texts);
    return texts;
}

/// Whether texts holds text.
bool Holds(const std::vector<wxString>& texts, const wxString& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

/// Chooses the language in the window's language control, as a user does; whether it is there.
bool ChooseLanguage(MainWindow* window, TranslateManager& translations, const std::wstring& code) {
    LangSelector* control = window->GetHeader()->GetLanguageControl();
    const auto& languages = translations.GetLanguages();
    for (std::size_t index = 0; index < languages.size(); ++index) {
        if (languages[index].code == code) {
            control->SetSelection(static_cast<int>(index));
            wxCommandEvent choice(wxEVT_CHOICE, control->GetId());
            choice.SetInt(static_cast<int>(index));
            choice.SetEventObject(control);
            control->ProcessWindowEvent(choice);
            Pump(std::chrono::milliseconds(100));
            return true;
        }
    }
    return false;
}

/// A text in both test languages.
struct Words {
    const wchar_t* en;
    const wchar_t* ru;
};

/// One expected control: role, name, state and value as the helper reports them. The value
/// "{progress}" stands for the percentage the progress bar shows.
struct Row {
    const char* role;
    Words name;
    const char* state;
    Words value = {L"", L""};
};

std::vector<wxString> Lines(const std::vector<Row>& rows, const std::wstring& code,
                            const wxString& progress = {}) {
    std::vector<wxString> lines;
    for (const Row& row : rows) {
        Node node;
        node.role = row.role;
        node.name = code == L"ru" ? row.name.ru : row.name.en;
        node.state = row.state;
        node.value = code == L"ru" ? row.value.ru : row.value.en;
        if (node.value == "{progress}") {
            node.value = progress;
        }
        lines.push_back(node.Line());
    }
    return lines;
}

const Words languageName = {L"English", L"Русский"};
const Row closeWindow = {"push button", {L"Close", L"Закрыть"}, "focusable"};
const Row minimize = {"push button", {L"Minimize", L"Свернуть"}, "focusable"};

const std::vector<Row> confirmationRows = {
    {"combo box", {L"Language", L"Язык"}, "focusable", languageName},
    minimize,
    closeWindow,
    {"push button", {L"Uninstall", L"Удалить"}, "focusable focused"},
    {"push button", {L"Cancel", L"Отмена"}, "focusable"},
};
// While the removal runs, the header shows neither language nor window buttons.
const std::vector<Row> progressRows = {
    {"progress bar", {L"Progress", L"Ход выполнения"}, "read-only", {L"{progress}", L"{progress}"}},
};
const std::vector<Row> endRows = {
    minimize,
    closeWindow,
    {"push button", {L"Close", L"Закрыть"}, "focusable focused"},
};

std::vector<Row> BeginRows(bool frontChecked) {
    return {
        {"combo box", {L"Language", L"Язык"}, "focusable", languageName},
        minimize,
        closeWindow,
        {"link", {L"License agreement", L"Лицензионное соглашение"}, "focusable"},
        {"link", {L"Privacy policy", L"Политика конфиденциальности"}, "focusable"},
        {"check button",
         {L"Add Program to System Startup in Windows",
          L"Добавить программу в автозагрузку Windows"},
         frontChecked ? "focusable checked" : "focusable"},
        {"push button", {L"Install", L"Установить"}, "focusable"},
        {"link", {L"Custom installation", L"Выборочная установка"}, "focusable"},
    };
}
const std::wstring sampleFolder = SampleInstallFolder();
const std::vector<Row> settingsRows = {
    minimize,
    closeWindow,
    {"text", {L"", L""}, "focusable", {sampleFolder.c_str(), sampleFolder.c_str()}},
    {"push button", {L"Browse", L"Обзор"}, "focusable"},
    {"check button",
     {L"Add shortcut to desktop", L"Создать ярлык на рабочем столе"},
     "focusable checked"},
    {"check button",
     {L"Add software to Windows Firewall white list",
      L"Добавить программу в исключения брандмауэра Windows"},
     "focusable checked"},
    {"push button", {L"Install", L"Установить"}, "focusable"},
    {"link", {L"Back", L"Назад"}, "focusable"},
};

// The install's progress screen: only the bar (the header is busy); its end and offer screens.
const std::vector<Row> installProgressRows = {
    {"progress bar", {L"Progress", L"Ход выполнения"}, "read-only", {L"50%", L"50%"}},
};
const std::vector<Row> installEndRows = {
    minimize,
    closeWindow,
    {"push button", {L"Continue", L"Продолжить"}, "focusable"},
};
const std::vector<Row> offerRows = {
    minimize,
    closeWindow,
    {"link", {L"Skip all", L"Пропустить все"}, "focusable"},
    {"push button", {L"Decline", L"Отклонить"}, "focusable"},
    {"push button", {L"Accept", L"Принять"}, "focusable"},
};

class UninstallAccessibility : public testing::TestWithParam<const wchar_t*> {};

// Each screen of the uninstall in the window's language (switched from English while the window
// is open); the hidden screens' controls are all reported invisible. Uninstall pressed through
// its default action runs the removal once; once hidden it refuses a second press.
TEST_P(UninstallAccessibility, EachScreenReadsAsShownAndUninstallRunsOnce) {
    const std::wstring code = GetParam();
    UninstallWindow run({}, Gate::AfterRemoval);
    UninstallerManager& flow = run.Manager();
    ASSERT_TRUE(ChooseLanguage(run.window, *run.translations, code));

    // Before the default action below starts the removal.
    const std::vector<wxString> confirmationTexts = ShownTexts(run.window);
    const Tree confirmation = ReadTree(run.window, Translate("Uninstall"));
    ASSERT_EQ(confirmation.status, 0) << confirmation.Text();
    EXPECT_EQ(confirmation.Controls(), Lines(confirmationRows, code)) << confirmation.Text();
    // The plain texts are read by their names: the product and the sentence that says what to do.
    EXPECT_EQ(confirmation.Texts(), confirmationTexts) << confirmation.Text();
    EXPECT_TRUE(Holds(confirmation.Texts(), run.texts.displayName)) << confirmation.Text();
    EXPECT_TRUE(
        Holds(confirmation.Texts(), Translate(L"To uninstall the program, click «Uninstall».")))
        << confirmation.Text();
    EXPECT_EQ(confirmation.action, "done");

    ASSERT_TRUE(WaitFor([&] { return run.client.holding.load(); }));
    ASSERT_TRUE(run.Showing(flow.GetProcessScreen()));
    const Tree progress = ReadTree(run.window, Translate("Uninstall"));
    EXPECT_EQ(progress.status, 1) << "a hidden button has no default action";
    const auto* gauge = wxDynamicCast(run.window->FindWindow(wxString("gauge")), wxGauge);
    ASSERT_NE(gauge, nullptr);
    const wxString shown = wxString::Format("%i%%", gauge->GetValue());
    EXPECT_GT(gauge->GetValue(), 0);
    EXPECT_EQ(progress.Controls(), Lines(progressRows, code, shown)) << progress.Text();
    EXPECT_EQ(progress.Texts(), ShownTexts(run.window)) << progress.Text();
    EXPECT_TRUE(Holds(progress.Texts(), shown)) << progress.Text();

    run.client.released = true;
    ASSERT_TRUE(WaitFor([&] { return run.Showing(flow.GetEndScreen()); }));
    const Tree end = ReadTree(run.window);
    EXPECT_EQ(end.Controls(), Lines(endRows, code)) << end.Text();
    EXPECT_EQ(end.Texts(), ShownTexts(run.window)) << end.Text();
    EXPECT_TRUE(Holds(end.Texts(), Translate(run.texts.finishMessage))) << end.Text();
    EXPECT_EQ(run.client.runs, 1);
}

INSTANTIATE_TEST_SUITE_P(Languages, UninstallAccessibility, testing::Values(L"en", L"ru"),
                         [](const auto& language) {
                             return wxString(language.param).utf8_string();
                         });

// A reader in another process hears the progress bar's value change while the removal runs and
// reads the new percentage from the bar, then hears the end screen's finish message appear.
TEST(UninstallAnnouncements, ProgressAndEndAreHeardFromAnotherProcess) {
    UninstallWindow run;
    const wxString finished = Translate(run.texts.finishMessage);
    ChangeListener listener(finished);
    ASSERT_TRUE(listener.Listening());
    user::Click(run.Manager().GetConfirmationScreen()->uninstallButton);
    const Heard heard = listener.Wait();
    ASSERT_EQ(heard.status, 0) << heard.text;
    ASSERT_TRUE(run.Showing(run.Manager().GetEndScreen()));

    const auto* gauge = wxDynamicCast(run.window->FindWindow(wxString("gauge")), wxGauge);
    ASSERT_NE(gauge, nullptr);
    std::vector<wxString> values;
    std::size_t nameAt = heard.events.size();
    for (std::size_t index = 0; index < heard.events.size(); ++index) {
        const wxArrayString& event = heard.events[index];
        ASSERT_EQ(event.size(), 4u) << heard.text;
        if (event[0] == "value") {
            EXPECT_EQ(event[1], "progress bar") << heard.text;
            EXPECT_EQ(event[2], Translate("Progress")) << heard.text;
            values.push_back(event[3]);
        } else if (event[2] == finished) {
            EXPECT_EQ(event[1], "static text") << heard.text;
            nameAt = std::min(nameAt, index);
        }
    }
    ASSERT_FALSE(values.empty()) << heard.text;
    EXPECT_EQ(values.back(), wxString::Format("%i%%", gauge->GetValue())) << heard.text;
    EXPECT_GT(gauge->GetValue(), 0);
    // The page is announced after the progress that led to it.
    EXPECT_EQ(nameAt, heard.events.size() - 1) << heard.text;
}

class InstallAccessibility : public install_test::InstallWindow,
                             public testing::WithParamInterface<const wchar_t*> {};

// The begin screen (with its badge) and the settings screen in the window's language; the
// front option flips through its default action, and the custom installation link's default
// action opens the settings.
TEST_P(InstallAccessibility, BeginAndSettingsReadAsShownAndAct) {
    const std::wstring code = GetParam();
    Open();
    ASSERT_TRUE(ChooseLanguage(window, *translations, code));
    CheckBox* front = manager->GetBeginScreen()->GetFrontOption();
    ASSERT_FALSE(front->GetValue());

    const Tree begin = ReadTree(window, front->GetLabelText());
    ASSERT_EQ(begin.status, 0) << begin.Text();
    EXPECT_EQ(begin.Controls(), Lines(BeginRows(false), code)) << begin.Text();
    const std::vector<Node> badge = begin.Visible("100% Free");
    ASSERT_EQ(badge.size(), 1u) << begin.Text();
    EXPECT_EQ(badge[0].role, "static text");
    EXPECT_EQ(begin.Texts(), ShownTexts(window)) << begin.Text();
    EXPECT_TRUE(Holds(begin.Texts(), "100% Free")) << begin.Text();
    // The check box's default action names what it will do.
    const std::vector<Node> unchecked = begin.Visible(front->GetLabelText());
    ASSERT_EQ(unchecked.size(), 1u) << begin.Text();
    EXPECT_EQ(unchecked[0].defaultAction, "Check");
    ASSERT_TRUE(WaitFor([&] { return front->GetValue(); }));

    const Tree toggled = ReadTree(window, Translate("Custom installation"));
    EXPECT_EQ(toggled.Controls(), Lines(BeginRows(true), code)) << toggled.Text();
    EXPECT_EQ(toggled.action, "done");
    const std::vector<Node> checked = toggled.Visible(front->GetLabelText());
    ASSERT_EQ(checked.size(), 1u) << toggled.Text();
    EXPECT_EQ(checked[0].defaultAction, "Uncheck");
    ASSERT_TRUE(Shows(manager->GetSettingsScreen()));

    const Tree settings = ReadTree(window);
    EXPECT_EQ(settings.Controls(), Lines(settingsRows, code)) << settings.Text();
    EXPECT_EQ(settings.Texts(), ShownTexts(window)) << settings.Text();
    EXPECT_TRUE(Holds(settings.Texts(), Translate("Select the installation folder")))
        << settings.Text();
}

// The rest of the install: the progress bar with the percentage while the task runs, the end
// screen, and the offer screen's answers below the web view. The web view is where the program's
// tree ends: one object (role client) under the offer screen, whose content is the engine's.
TEST_P(InstallAccessibility, ProgressEndAndOfferReadAsShown) {
    const std::wstring code = GetParam();
    client.gated = true;
    client.testOffers->pages = {L"about:blank#offer-1"};
    Open();
    ASSERT_TRUE(ChooseLanguage(window, *translations, code));
    user::Click(manager->GetBeginScreen()->GetInstallButton());
    ASSERT_TRUE(WaitFor([&] { return client.holding.load(); }));
    ASSERT_TRUE(Shows(manager->GetProcessScreen()));
    ASSERT_TRUE(WaitFor([&] { return manager->GetProcessScreen()->gauge->GetValue() == 50; }));

    const Tree progress = ReadTree(window);
    ASSERT_EQ(progress.status, 0) << progress.Text();
    EXPECT_EQ(progress.Controls(), Lines(installProgressRows, code)) << progress.Text();
    EXPECT_EQ(progress.Texts(), ShownTexts(window)) << progress.Text();
    EXPECT_TRUE(Holds(progress.Texts(), Translate("Installation"))) << progress.Text();

    client.released = true;
    ASSERT_TRUE(Shows(manager->GetEndScreen()));
    const Tree end = ReadTree(window);
    EXPECT_EQ(end.Controls(), Lines(installEndRows, code)) << end.Text();
    EXPECT_EQ(end.Texts(), ShownTexts(window)) << end.Text();
    EXPECT_TRUE(Holds(end.Texts(), Translate(manager->GetTexts().finishMessage))) << end.Text();

    manager->GetEndScreen()->primaryAction();
    ASSERT_TRUE(Shows(manager->GetOfferScreen()));
    const Tree offer = ReadTree(window);
    EXPECT_EQ(offer.Controls(), Lines(offerRows, code)) << offer.Text();
    // The web view: one visible client object inside the window, the last of the program's own.
    std::vector<Node> engine;
    for (const Node& node : offer.nodes) {
        if (node.role == "client" && node.depth > 0 && !node.Has("invisible")) {
            engine.push_back(node);
        }
    }
    EXPECT_EQ(engine.size(), 1u) << offer.Text();
}

INSTANTIATE_TEST_SUITE_P(Languages, InstallAccessibility, testing::Values(L"en", L"ru"),
                         [](const auto& language) {
                             return wxString(language.param).utf8_string();
                         });

} // namespace
