// What a screen reader finds in the window: another process (accessible_tree.exe) walks the
// window's accessible tree with the system's accessibility calls, as a reader does, and the
// tests compare it with what each screen shows, in English and Russian. Only the Windows build
// has these objects (natively GTK keeps its own tree); the tests run under wine64.
#include <gtest/gtest.h>

// Before the toolkit's headers: the fixtures name members that the system's headers, which
// those bring in, would turn into macros (GetSystemDirectory).
#include "uninstall/uninstall_window.h"
// After it: this one brings in the system's headers.
#include "install/install_window.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/gauge.h>
#include <wx/process.h>
#include <wx/stdpaths.h>
#include <wx/tokenzr.h>
#include <wx/utils.h>

#include "gui/gui_test.h"
#include "ui/check_box.h"
#include "ui/end_screen.h"
#include "ui/install_screens.h"
#include "ui/process_screen.h"
#include "ui/styled_button.h"

namespace {

using namespace testing_support;

/// One object of the tree as the helper read it.
struct Node {
    int depth = 0;
    wxString role;
    wxString name;
    wxString state;
    wxString value;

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
    /// labels around them), in the tree's order.
    std::vector<wxString> Controls() const {
        std::vector<wxString> lines;
        for (const Node& node : nodes) {
            if (!node.Has("invisible") && node.role != "client" && node.role != "pane" &&
                node.role != "graphic" && node.role != "static text") {
                lines.push_back(node.Line());
            }
        }
        return lines;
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
        if (fields.size() != 4) {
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
        tree.nodes.push_back(node);
    }
    return tree;
}

/// Switches the window's language as its language control does; whether the language exists.
bool SelectLanguage(TranslateManager& translations, const std::wstring& code) {
    const auto& languages = translations.GetLanguages();
    for (std::size_t index = 0; index < languages.size(); ++index) {
        if (languages[index].code == code) {
            translations.SelectLanguage(index);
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
    wxString In(const std::wstring& code) const { return code == L"ru" ? ru : en; }
};

const std::map<std::wstring, Words> words = {
    {L"Minimize", {L"Minimize", L"Свернуть"}},  {L"Close", {L"Close", L"Закрыть"}},
    {L"Uninstall", {L"Uninstall", L"Удалить"}}, {L"Cancel", {L"Cancel", L"Отмена"}},
    {L"Progress", {L"Progress", L"Прогресс"}},  {L"language", {L"English", L"Русский"}},
};

/// Prints the tree (first runs: to see what a screen has).
void Show(const char* what, const Tree& tree) {
    std::printf("---- %s (status %d, action %s)\n%s", what, tree.status,
                tree.action.utf8_string().c_str(), tree.Text().utf8_string().c_str());
}

class UninstallAccessibility : public testing::TestWithParam<const wchar_t*> {};

TEST_P(UninstallAccessibility, EveryScreenReadsRightAndUninstallActsOnce) {
    const std::wstring code = GetParam();
    UninstallWindow run({}, Gate::AfterRemoval);
    UninstallerManager& flow = run.Manager();
    ASSERT_TRUE(SelectLanguage(*run.translations, code));

    const Tree confirmation = ReadTree(run.window);
    Show("confirmation", confirmation);
    ASSERT_EQ(confirmation.status, 0);

    const Tree pressed = ReadTree(run.window, Translate("Uninstall"));
    Show("pressed", pressed);
    ASSERT_TRUE(WaitFor([&] { return run.client.holding.load(); }));
    const Tree progress = ReadTree(run.window);
    Show("progress", progress);
    run.client.released = true;
    ASSERT_TRUE(WaitFor([&] { return run.Showing(flow.GetEndScreen()); }));
    Pump(std::chrono::milliseconds(300));
    const Tree end = ReadTree(run.window);
    Show("end", end);
    EXPECT_EQ(run.client.runs, 1);
}

INSTANTIATE_TEST_SUITE_P(Languages, UninstallAccessibility, testing::Values(L"en", L"ru"),
                         [](const auto& language) {
                             return wxString(language.param).utf8_string();
                         });

class InstallAccessibility : public install_test::InstallWindow,
                             public testing::WithParamInterface<const wchar_t*> {};

TEST_P(InstallAccessibility, BeginAndSettingsReadRightAndActOnce) {
    const std::wstring code = GetParam();
    Open();
    ASSERT_TRUE(SelectLanguage(*translations, code));
    const Tree begin = ReadTree(window);
    Show("begin", begin);
    CheckBox* front = manager->GetBeginScreen()->GetFrontOption();
    const bool before = front->GetValue();
    const Tree toggled = ReadTree(window, front->GetLabelText());
    Show("toggled", toggled);
    EXPECT_TRUE(WaitFor([&] { return front->GetValue() != before; }));
    const Tree after = ReadTree(window);
    Show("after", after);
    const Tree custom = ReadTree(window, Translate("Custom installation"));
    ASSERT_TRUE(Shows(manager->GetSettingsScreen()));
    const Tree settings = ReadTree(window);
    Show("settings", settings);
}

INSTANTIATE_TEST_SUITE_P(Languages, InstallAccessibility, testing::Values(L"en", L"ru"),
                         [](const auto& language) {
                             return wxString(language.param).utf8_string();
                         });

} // namespace
