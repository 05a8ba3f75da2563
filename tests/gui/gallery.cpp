// The gallery: the main window with every styled control in each of its states, for looking
// at (screenshots) rather than for use. A test target, not part of the product.
//   pellamor_gallery [--lang CODE] [--out FOLDER] [--prefix PREFIX] [--mode HEADERMODE] [--keep]
//                    [--smoke]
// Writes PREFIX-welcome.png, PREFIX-branded.png and PREFIX-busy.png (the header modes) into
// FOLDER and exits, unless --keep; each picture must show every text in ink and the logo on
// its colour (PictureProblems), read again until it does for at most 20 s. --smoke clicks the
// first button through the system's input, step by step as each step's answer arrives (the
// window placed and active, the pointer over the button, the press, the release), fails unless
// exactly one click arrived, and writes PREFIX-smoke.png.

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

#include <wx/app.h>
#include <wx/cmdline.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/hyperlink.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "config/config.h"
#include "config/languages.h"
#include "i18n/label_registry.h"
#include "i18n/translate_manager.h"
#include "support/gui/picture_checks.h"
#include "support/gui/screen_capture.h"
#include "support/gui/test_platform.h"
// After the general hyperlink header.
#include "ui/bordered_text.h"
#include "ui/check_box.h"
#include "ui/horizontal_line.h"
#include "ui/links.h"
#include "ui/main_window.h"
#include "ui/screen.h"
#include "ui/screen_manager.h"
#include "ui/screen_parts.h"
#include "ui/styled_button.h"
#include "ui/theme.h"
#include "ui/window_header.h"
#include <wx/generic/hyperlink.h>

namespace {

bool screenshotFailed = false;

// A toolkit assertion is a failure of the run, reported on standard error, not a dialog that
// nobody answers.
void ReportAssert(const wxString& file, int line, const wxString& function,
                  const wxString& condition, const wxString& message) {
    std::fprintf(stderr, "toolkit assertion at %s:%d in %s: %s %s\n",
                 static_cast<const char*>(file.utf8_str()), line,
                 static_cast<const char*>(function.utf8_str()),
                 static_cast<const char*>(condition.utf8_str()),
                 static_cast<const char*>(message.utf8_str()));
    screenshotFailed = true;
}

/// Handles events for about duration, in a loop of its own (the caller runs inside one).
void Pump(std::chrono::milliseconds duration) {
    wxGUIEventLoop loop;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&loop](wxTimerEvent&) { loop.Exit(); });
    timer.StartOnce(static_cast<int>(duration.count()));
    loop.Run();
    wxTheApp->ProcessPendingEvents();
}

/// Handles events until done() holds, at most 20 s; the final value of done().
bool WaitUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) {
            return done();
        }
        Pump(std::chrono::milliseconds(20));
    }
    return true;
}

/// Puts a button into a state through the events the pointer would send.
void Drive(StyledButton* button, std::initializer_list<wxEventType> types) {
    for (const wxEventType type : types) {
        wxMouseEvent event(type);
        event.SetEventObject(button);
        button->ProcessWindowEvent(event);
    }
}

class GalleryManager : public ScreenManager {
public:
    GalleryManager() : ScreenManager(BuildProductTexts(BrandingDictionary, 1), nullptr, {}) {}

    void BuildScreens(wxBoxSizer* sizer) override {
        auto* screen = new Screen(this);
        screen->SetBackgroundColour(White);
        auto* column = new wxBoxSizer(wxVERTICAL);

        message = CreateTranslatedLabel(screen, L"To uninstall the program, click «Uninstall».",
                                        Font14Bold, BlueGrey800);
        column->Add(message, 0, wxLEFT | wxTOP, 20);
        auto* buttons = new wxBoxSizer(wxHORIZONTAL);
        auto* normal = CreateActionButton(screen, "Uninstall", {});
        first = normal;
        auto* hover = CreateActionButton(screen, "Cancel", {});
        pressed = CreateActionButton(screen, "Close", {});
        focused = CreateActionButton(screen, "Continue", {});
        for (auto* button : {normal, hover, pressed, focused}) {
            buttons->Add(button, 0, wxRIGHT, 8);
        }
        column->Add(buttons, 0, wxLEFT | wxTOP, 20);
        hovered = hover;

        auto* checks = new wxBoxSizer(wxHORIZONTAL);
        auto* unchecked = new CheckBox(screen, Translate("Add shortcut to desktop"));
        auto* checked = new CheckBox(screen, Translate("Add shortcut to main menu"));
        checked->SetValue(true);
        for (auto* check : {unchecked, checked}) {
            check->SetFont(Font11Regular);
            check->SetForegroundColour(BlueGrey800);
            checks->Add(check, 0, wxRIGHT, 24);
        }
        LabelRegistry::AddLabel(unchecked, "Add shortcut to desktop");
        LabelRegistry::AddLabel(checked, "Add shortcut to main menu");
        column->Add(checks, 0, wxLEFT | wxTOP, 20);
        // The label wraps to the width the check box gets: a holder of 394 pixels.
        auto* holder = new wxPanel(screen, wxID_ANY, wxDefaultPosition, wxSize(394, 60));
        holder->SetBackgroundColour(White);
        auto* wrapped =
            new CheckBox(holder, Translate("Fix and update all the device drivers by yourself. The "
                                           "software is totally free and you do not need call to "
                                           "service center."));
        wrapped->SetFont(Font10Regular);
        wrapped->SetForegroundColour(BlueGrey800);
        wrapped->SetValue(true);
        wrapped->EnableWrap(394);
        LabelRegistry::AddLabel(
            wrapped, "Fix and update all the device drivers by yourself. The software is "
                     "totally free and you do not need call to service center.");
        holder->Bind(wxEVT_SIZE, [holder, wrapped](wxSizeEvent&) {
            wrapped->SetSize(wxSize(holder->GetClientSize().GetWidth(), wrapped->GetMinSize().y));
        });
        column->Add(holder, 0, wxLEFT | wxTOP, 20);

        auto* extras = new wxBoxSizer(wxHORIZONTAL);
        auto* badge = new BorderedText(screen, "100% Free", FreeGreen);
        badge->SetFont(Font18Medium);
        badge->SetMinSize(wxSize(150, 40));
        extras->Add(badge, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 24);
        extras->Add(CreateBackLink(screen, {}), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 24);
        if (auto* link =
                CreateTextLink(screen, {L"https://example.org/license", L"License agreement"})) {
            extras->Add(link, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 24);
        }
        if (auto* link = CreateTextLink(screen, {L"https://example.org/privacy", L""})) {
            extras->Add(link, 0, wxALIGN_CENTER_VERTICAL, 0);
        }
        column->Add(extras, 0, wxLEFT | wxTOP, 20);

        column->AddSpacer(16);
        column->Add(new HorizontalLine(screen, BlueGrey50, 1), 0, wxEXPAND, 0);
        column->AddStretchSpacer(1);
        auto* bar = CreateBottomBar(screen);
        auto* barSizer = new wxBoxSizer(wxHORIZONTAL);
        barSizer->AddStretchSpacer(1);
        barSizer->Add(CreateActionButton(bar, "Install", {}), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT,
                      40);
        bar->SetSizer(barSizer);
        column->Add(bar, 0, wxEXPAND, 0);
        screen->SetSizer(column);
        sizer->Add(screen, 1, wxEXPAND, 0);
        current = screen;
    }

    /// The states that only the pointer and the keyboard give.
    void SetStates() {
        Drive(hovered, {wxEVT_ENTER_WINDOW});
        Drive(pressed, {wxEVT_ENTER_WINDOW, wxEVT_LEFT_DOWN});
        focused->SetFocus();
    }

    void EndStates() { Drive(pressed, {wxEVT_LEFT_UP}); }
    wxStaticText* message = nullptr;
    StyledButton* first = nullptr;

private:
    StyledButton* hovered = nullptr;
    StyledButton* pressed = nullptr;
    StyledButton* focused = nullptr;
};

class GalleryApp : public wxApp {
public:
    bool OnInit() override {
        wxSetAssertHandler(ReportAssert);
        wxImage::AddHandler(new wxPNGHandler());
        wxCmdLineParser parser(argc, argv);
        parser.AddOption("", "lang", "language code", wxCMD_LINE_VAL_STRING);
        parser.AddOption("", "out", "screenshot folder", wxCMD_LINE_VAL_STRING);
        parser.AddOption("", "prefix", "screenshot name prefix", wxCMD_LINE_VAL_STRING);
        parser.AddOption("", "mode", "header mode", wxCMD_LINE_VAL_NUMBER);
        parser.AddSwitch("", "keep", "stay open");
        parser.AddSwitch("", "smoke", "click the first button, check it clicked once, exit");
        if (parser.Parse() != 0) {
            return false;
        }
        wxString lang;
        parser.Found("lang", &lang);
        parser.Found("out", &folder);
        parser.Found("prefix", &prefix);
        long mode = 0;
        parser.Found("mode", &mode);
        keep = parser.Found("keep");
        smoke = parser.Found("smoke");

        ApplyBrandingColours(BrandingDictionary);
        translations = std::make_shared<TranslateManager>(
            L"Pellamor", LanguageSelection{lang.ToStdWstring(), catalogLanguages});
        manager = std::make_unique<GalleryManager>();
        translations->SetLanguageChangedListener([this] { manager->RefreshTexts(); });
        window = new MainWindow("Olvaren Pellamor Uninstall", *manager, translations);
        window->SetCloseMode(CloseMode::CloseAtOnce);
        window->Centre();
        window->Show();
        if (!smoke) {
            // A pressed button holds the pointer on Windows: not while the smoke test clicks.
            manager->SetStates();
        }
        window->GetHeader()->SetMode(static_cast<HeaderMode>(mode));
        if (smoke) {
            manager->first->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ++clicks; });
            CallAfter([this] { Smoke(); });
        } else if (!keep) {
            CallAfter([this] { Pictures(); });
        }
        return true;
    }

    int OnRun() override {
        const int result = wxApp::OnRun();
        return screenshotFailed ? 1 : result;
    }

    int OnExit() override {
        manager.reset();
        return wxApp::OnExit();
    }

private:
    void Save(const wxString& what) {
        const wxString path = wxFileName(folder, prefix + "-" + what + ".png").GetFullPath();
        wxImage picture;
        std::string problems;
        WaitUntil([&] {
            picture = CaptureWindow(window);
            problems = PictureProblems(picture, window, window);
            return problems.empty();
        });
        if (!problems.empty()) {
            std::fprintf(stderr, "gallery: %s:\n%s", static_cast<const char*>(path.utf8_str()),
                         problems.c_str());
            screenshotFailed = true;
        }
        wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        if (!picture.IsOk() || !picture.SaveFile(path, wxBITMAP_TYPE_PNG)) {
            screenshotFailed = true;
        }
    }

    /// Clicks the first button through the system's input, each step once the answer to the
    /// one before has arrived, then checks that exactly one click arrived and saves what the
    /// window shows. A step whose answer does not come is named in the failure.
    void Smoke() {
        StyledButton* button = manager->first;
        const char* missing = nullptr;
        const auto centre = [button] {
            const wxRect area = button->GetScreenRect();
            return area.GetPosition() + wxSize(area.width / 2, area.height / 2);
        };
        // Placed where the toolkit reports it (see WaitUntilPlaced in gui_test.h).
        if (!WaitUntil([this] { return window->IsShownOnScreen() && window->IsActive(); })) {
            missing = "the window was not shown and active";
        } else {
            int checks = 0;
            if (!WaitUntil([this, &checks] {
                    if (PlacedAt(window) == window->GetPosition()) {
                        return true;
                    }
                    if (checks++ % 50 == 0) { // again while it is not placed
                        RequestPlace(window, window->GetPosition());
                    }
                    return false;
                })) {
                missing = "the window was not placed where the toolkit reports it";
            }
        }
        if (missing == nullptr) {
            simulator.MouseMove(centre());
            if (!WaitUntil([&] {
                    return wxGetMousePosition() == centre() &&
                           button->GetState() == ButtonState::Hover;
                })) {
                missing = "the button did not show the pointer over it";
            }
        }
        if (missing == nullptr) {
            simulator.MouseDown();
            if (!WaitUntil([&] { return button->GetState() == ButtonState::Pressed; })) {
                missing = "the press did not reach the button";
            }
            simulator.MouseUp();
            if (missing == nullptr && !WaitUntil([&] { return clicks > 0; })) {
                missing = "the release did not reach the button";
            }
        }
        // A second click would come with the same release.
        Pump(std::chrono::milliseconds(500));
        if (clicks != 1) {
            std::fprintf(stderr, "smoke: %d clicks instead of 1 (%s)\n", clicks,
                         missing ? missing : "more than one");
            screenshotFailed = true;
        } else {
            std::fprintf(stderr, "smoke: one click\n");
        }
        Save("smoke");
        window->Close();
    }

    /// The header's three modes, one picture each.
    void Pictures() {
        Save("welcome");
        window->GetHeader()->SetMode(HeaderMode::Branded);
        Save("branded");
        window->GetHeader()->SetMode(HeaderMode::Busy);
        Save("busy");
        manager->EndStates();
        // Under Wine the exit code does not reach the caller: this line tells the result.
        std::fprintf(stderr, screenshotFailed ? "gallery: a picture failed\n"
                                              : "gallery: every picture saved\n");
        window->Close();
    }

    wxString folder = "screenshots";
    wxString prefix = "gallery";
    bool keep = false;
    bool smoke = false;
    int clicks = 0;
    wxUIActionSimulator simulator;
    std::shared_ptr<TranslateManager> translations;
    std::unique_ptr<GalleryManager> manager;
    MainWindow* window = nullptr;
};

} // namespace

// The toolkit's own entry (WinMain on Windows, which also hands the toolkit the module
// handle its window classes are registered with).
wxIMPLEMENT_APP(GalleryApp);
