/*
 * Builds the two pages on which an install is set up and stores what the user chooses there. The
 * constructors read options and folder from the shared InstallSettings, and the handlers write
 * each choice back at once: the check boxes through SetOption, Browse through SetFolder. Buttons
 * and links invoke action members that are read at the click, so these may be set after
 * construction. The folder chooser is a single function for the whole process, which
 * SetFolderChooser swaps and Browse calls.
 */
#include "ui/install_screens.h"

#include <utility>

#include <wx/hyperlink.h>
// After the general header, which it needs.
#include <wx/generic/hyperlink.h>

#include <wx/dirdlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/wrapsizer.h>

#include "i18n/label_registry.h"
#include "i18n/translate_manager.h"
#include "ui/bordered_text.h"
#include "ui/check_box.h"
#include "ui/horizontal_line.h"
#include "ui/links.h"
#include "ui/screen_manager.h"
#include "ui/screen_parts.h"
#include "ui/styled_button.h"
#include "ui/theme.h"
#include "ui/wrapped_label.h"

void AddInfoLines(ScreenManager& manager, wxWindow* parent, wxSizer* sizer) {
    // Used only for its width, so that bullet and text together stay within 384: a bullet 14 wide
    // leaves 370 for the text. Without a valid image the text gets the whole 384.
    const wxBitmap& bullet = GetImage("Dash");
    // Pixels at 96 DPI, as the label takes its wrap width.
    const int width = bullet.IsOk() ? 384 - bullet.GetWidth() : 384;
    for (const std::wstring& line : manager.GetTexts().infoLines) {
        auto* image = new wxStaticBitmap(parent, wxID_ANY, GetImages("Dash"), wxDefaultPosition,
                                         wxDefaultSize, 0, "staticBitmap");
        wxStaticText* label = CreateWrappedLabel(parent, line, Font10Regular, BlueGrey800, width);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(image);
        row->AddSpacer(parent->FromDIP(10));
        row->Add(label);
        sizer->Add(row, 0, wxLEFT, parent->FromDIP(40));
        // Follows the last row too, so the caller gets a gap of 10 below the list.
        sizer->AddSpacer(parent->FromDIP(10));
    }
}

// The parameter is moved into settings and is null afterwards; the body must use the member.
// Controls that depend on the product or the settings (badge, legal links, front option) keep
// their null pointers when they are not created.
BeginScreen::BeginScreen(ScreenManager* screenManager,
                         std::shared_ptr<InstallSettings> installSettings)
    : Screen(screenManager), settings(std::move(installSettings)) {
    const ProductTexts& texts = manager->GetTexts();

    // Left column: the product.
    wxPanel* left = CreatePanel(this, PaleGrey);
    // A height of -1 sets no minimum. The width of 324 is the indent of 60, the wrap width of 204
    // and 60 left over on the right.
    left->SetMinSize(FromDIP(wxSize(324, -1)));
    wxStaticBitmap* logo = CreateLogo(left);
    auto* name = new WrappedLabel(left, texts.displayName, Font20Bold, BlueGrey700, 204);
    wxStaticText* thesis = CreateWrappedLabel(left, texts.thesis, Font13Medium, BlueGrey400, 204);
    auto* leftSizer = new wxBoxSizer(wxVERTICAL);
    leftSizer->AddSpacer(FromDIP(32));
    leftSizer->Add(logo, 0, wxLEFT, FromDIP(60));
    leftSizer->AddSpacer(FromDIP(16));
    leftSizer->Add(name, 0, wxLEFT, FromDIP(60));
    leftSizer->AddSpacer(FromDIP(16));
    leftSizer->Add(thesis, 0, wxLEFT, FromDIP(60));
    if (settings->IsFree()) {
        // The badge reads the same in every language.
        auto* freeBadge = new BorderedText(left, "100% Free", FreeGreen);
        freeBadge->SetMinSize(FromDIP(wxSize(190, 65)));
        freeBadge->SetBorder(2, 4);
        freeBadge->SetFont(Font18Medium);
        badge = freeBadge;
        leftSizer->AddSpacer(FromDIP(16));
        leftSizer->Add(freeBadge, 0, wxLEFT, FromDIP(60));
    }
    left->SetSizer(leftSizer);

    // Right column: description, selling points, legal notice, front option.
    wxPanel* right = CreatePanel(this, White);
    wxStaticText* description =
        CreateWrappedLabel(right, texts.description, Font10Regular, BlueGrey800, TextWidth);
    auto* rightSizer = new wxBoxSizer(wxVERTICAL);
    rightSizer->AddSpacer(FromDIP(32));
    rightSizer->Add(description, 0, wxLEFT, FromDIP(40));
    rightSizer->AddSpacer(FromDIP(16));
    AddInfoLines(*manager, right, rightSizer);
    // Takes up the spare height, which pushes the notes, the legal links and the front option to
    // the bottom of the column.
    rightSizer->AddStretchSpacer();

    // Created only when there is a note or a link to hold, so that with neither the gap of 8 below
    // it is left out as well.
    wxBoxSizer* bottom = nullptr;
    if (!texts.bottomDesc.empty()) {
        bottom = new wxBoxSizer(wxVERTICAL);
        bottom->Add(
            CreateWrappedLabel(right, texts.bottomDesc, Font10Regular, BlueGrey800, TextWidth));
    }
    // The result may be null, in which case nothing is added.
    if (auto* link = CreateTextLink(right, Link{texts.bottomUrl, texts.bottomLink})) {
        if (bottom == nullptr) {
            bottom = new wxBoxSizer(wxVERTICAL);
        }
        bottom->Add(link);
    }
    if (bottom != nullptr) {
        rightSizer->Add(bottom, 0, wxLEFT | wxRIGHT, FromDIP(40));
        rightSizer->AddSpacer(FromDIP(8));
    }
    rightSizer->Add(
        CreateWrappedLabel(right,
                           L"By downloading, installing or using this product, you agree to its:",
                           Font10Regular, BlueGrey800, TextWidth),
        0, wxLEFT | wxRIGHT, FromDIP(40));
    // Side by side where they fit; a language or a face with wider words puts the second link
    // on the next line.
    auto* links = new wxWrapSizer(wxHORIZONTAL, 0);
    if (auto* license =
            CreateTextLink(right, Link{settings->GetLicenseUrl(), L"License agreement"})) {
        links->Add(license, 0, wxRIGHT, FromDIP(20));
        licenseLink = license;
    }
    if (auto* privacy = CreateTextLink(right, Link{settings->GetPrivacyUrl(), L"Privacy policy"})) {
        links->Add(privacy);
        privacyLink = privacy;
    }
    // wxEXPAND hands the wrap sizer the column's width, against which it decides whether the
    // second link still fits on the line.
    rightSizer->Add(links, 0, wxLEFT | wxRIGHT | wxEXPAND, FromDIP(40));

    const InstallOption option = settings->GetFrontOption();
    // An empty key means that there is no front option; frontOption then stays null.
    if (!option.key.empty()) {
        frontOption = new CheckBox(right, Translate(option.text));
        // Set before EnableWrap, because the label is measured in the check box's own font.
        // EnableWrap(394) leaves 394 − 28 = 366 for the label.
        frontOption->SetFont(Font10Regular);
        frontOption->SetForegroundColour(BlueGrey800);
        // SetValue sends no check box event, so showing the initial state stores nothing.
        frontOption->SetValue(option.checked);
        frontOption->EnableWrap(TextWidth);
        // Registered with the untranslated text, whereas the control was created with its
        // translation.
        LabelRegistry::AddLabel(frontOption, option.text);
        // The handler outlives this constructor, so it holds its own shared pointer to the
        // settings and a copy of the key; a reference to the local option would dangle.
        frontOption->Bind(wxEVT_CHECKBOX,
                          [store = settings, key = option.key](wxCommandEvent& event) {
                              store->SetOption(key, event.IsChecked());
                          });
        auto* optionSizer = new wxBoxSizer(wxVERTICAL);
        optionSizer->Add(frontOption);
        if (auto* link = CreateTextLink(right, Link{texts.frontOptionUrl, texts.frontOptionLink})) {
            optionSizer->AddSpacer(FromDIP(4));
            optionSizer->Add(link);
        }
        rightSizer->AddSpacer(FromDIP(8));
        rightSizer->Add(optionSizer, 0, wxLEFT | wxRIGHT, FromDIP(40));
    }
    rightSizer->AddSpacer(FromDIP(32));
    right->SetSizer(rightSizer);

    // Footer: "Custom installation" and "Install".
    wxPanel* footer = CreateBottomBar(this);
    // By default the Tab key follows the order of creation, so "Install" comes before the link
    // although it stands to the right of it.
    installButton = CreateActionButton(footer, L"Install", [this] { InvokeAction(primaryAction); });
    customLink = CreateActionLink(footer, L"Custom installation", BlueGrey500, Font13Bold,
                                  [this] { InvokeAction(customAction); });
    auto* footerSizer = new wxBoxSizer(wxHORIZONTAL);
    // Moves both controls to the right edge, 40 pixels from it.
    footerSizer->AddStretchSpacer();
    footerSizer->Add(customLink, 0, wxALIGN_CENTER_VERTICAL);
    footerSizer->AddSpacer(FromDIP(40));
    footerSizer->Add(installButton, 0, wxALIGN_CENTER_VERTICAL);
    footerSizer->AddSpacer(FromDIP(40));
    footer->SetSizer(footerSizer);

    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    columns->Add(left, 0, wxEXPAND);
    columns->Add(right, 1, wxEXPAND);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // The columns take the height that the footer leaves; the footer keeps its own.
    sizer->Add(columns, 1, wxEXPAND);
    sizer->Add(footer, 0, wxEXPAND);
    SetSizer(sizer);
    headerMode = HeaderMode::Welcome;
}

BeginScreen::~BeginScreen() = default;

wxPanel* CreateFolderField(wxWindow* parent, const std::wstring& folder, wxTextCtrl*& field) {
    wxPanel* panel = CreatePanel(parent, BlueGrey50);
    // Read-only, so the user cannot type a path here; on the settings page the text changes
    // through Browse. The pointer goes to the caller through field, while panel owns the control.
    field = new wxTextCtrl(panel, wxID_ANY, folder, wxDefaultPosition, wxDefaultSize,
                           wxNO_BORDER | wxTE_READONLY, wxDefaultValidator, "text");
    field->SetFont(Font11Medium);
    field->SetBackgroundColour(BlueGrey50);
    field->SetForegroundColour(BlueGrey800);
    // Sets the left margin only; the top one keeps its default.
    field->SetMargins(field->FromDIP(20));
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(field, 1, wxALIGN_CENTER_VERTICAL);
    panel->SetSizer(sizer);
    return panel;
}

// Works for both lists of SettingsScreen; required only decides whether unchecking asks first. The
// boxes come back in the order of options, and parent owns them, so the returned pointers are
// valid only as long as parent keeps them.
std::vector<CheckBox*> AddOptionCheckBoxes(wxWindow* parent, wxSizer* sizer,
                                           const std::vector<InstallOption>& options, bool required,
                                           const std::shared_ptr<InstallSettings>& settings) {
    const int checkBoxGap = 18;
    std::vector<CheckBox*> boxes;
    for (const InstallOption& option : options) {
        // The gap goes before each box but the first: three boxes get two gaps, and none trails
        // after the last for the caller to allow for.
        if (!boxes.empty()) {
            sizer->AddSpacer(parent->FromDIP(checkBoxGap));
        }
        auto* box = new CheckBox(parent, Translate(option.text));
        box->SetFont(Font11Regular);
        box->SetForegroundColour(BlueGrey800);
        box->SetValue(option.checked);
        LabelRegistry::AddLabel(box, option.text);
        sizer->Add(box);
        // All captures are copies, since option, required and the settings reference end before
        // the first click. The box pointer cannot outlive its target, as the handler is bound to
        // the box itself.
        box->Bind(wxEVT_CHECKBOX, [box, required, settings, key = option.key](wxCommandEvent&) {
            // Checking a required box, or toggling an optional one, goes straight to SetOption
            // without a question.
            if (required && !box->GetValue()) {
                // The text names the buttons, so they must read as it says.
                const int answer = AskYesNo(
                    nullptr,
                    Translate(L"It is impossible to work correctly without installing additional "
                              L"components. Click «Yes» to continue installation or «No» to cancel "
                              L"the software installation."),
                    Translate(L"Warning"));
                // Anything but Yes, closing the question included if that is reported as another
                // answer, puts the check mark back.
                if (answer != wxID_YES) {
                    // Sends no event, so this handler is not entered again and the question is not
                    // repeated.
                    box->SetValue(true);
                }
            }
            // Reads the box rather than the event, which still carries the state before the
            // question. Unchecking and answering No stores true; answering Yes stores false.
            settings->SetOption(key, box->GetValue());
        });
        boxes.push_back(box);
    }
    return boxes;
}

// As in BeginScreen, the parameter is null once moved, so the body uses settings. The member must
// be set before CreateFolderSection, which reads the folder from it.
SettingsScreen::SettingsScreen(ScreenManager* screenManager,
                               std::shared_ptr<InstallSettings> installSettings)
    : Screen(screenManager), settings(std::move(installSettings)) {
    wxPanel* content = CreatePanel(this, White);
    wxStaticText* title = CreateTranslatedLabel(content, L"Options", Font14Bold, BlueGrey700);
    auto* separator = new HorizontalLine(content, BlueGrey50, 1);
    // Also sets folderText and browseButton. The sizer has no owner until it is added to
    // contentSizer below.
    wxSizer* folderSection = CreateFolderSection(content);

    auto* contentSizer = new wxBoxSizer(wxVERTICAL);
    contentSizer->AddSpacer(FromDIP(titleGap));
    contentSizer->Add(title, 0, wxLEFT, FromDIP(sideMargin));
    contentSizer->AddSpacer(FromDIP(titleGap));
    contentSizer->Add(separator, 0, wxEXPAND);
    contentSizer->AddSpacer(FromDIP(folderGap));
    contentSizer->Add(folderSection, 0, wxEXPAND | wxLEFT | wxRIGHT, FromDIP(sideMargin));
    contentSizer->AddSpacer(FromDIP(folderSectionGap));

    const std::vector<InstallOption> options = settings->GetOptions();
    if (!options.empty()) {
        auto* block = new wxBoxSizer(wxVERTICAL);
        checkBoxes = AddOptionCheckBoxes(content, block, options, false, settings);
        contentSizer->Add(block, 0, wxEXPAND | wxLEFT | wxRIGHT, FromDIP(sideMargin));
    }
    // Added whether or not there are options or required components, so the gap is there even when
    // both lists are empty.
    contentSizer->AddSpacer(FromDIP(requiredGap));
    const std::vector<InstallOption> required = settings->GetRequiredOptions();
    if (!required.empty()) {
        // Part of the block and therefore inset by sideMargin on both sides, unlike the separator
        // under the title, which runs the full width.
        auto* line = new HorizontalLine(content, BlueGrey50, 1);
        wxStaticText* label = CreateTranslatedLabel(content, L"Required additional components",
                                                    Font13Bold, BlueGrey700);
        auto* block = new wxBoxSizer(wxVERTICAL);
        block->Add(line, 0, wxEXPAND);
        block->AddSpacer(FromDIP(requiredGap));
        block->Add(label);
        block->AddSpacer(FromDIP(requiredGap));
        // Appended after the optional boxes, which keeps the order that GetCheckBoxes promises.
        for (CheckBox* box : AddOptionCheckBoxes(content, block, required, true, settings)) {
            checkBoxes.push_back(box);
        }
        contentSizer->Add(block, 0, wxEXPAND | wxLEFT | wxRIGHT, FromDIP(sideMargin));
    }
    content->SetSizer(contentSizer);

    wxPanel* footer = CreateBottomBar(this);
    installButton = CreateActionButton(footer, L"Install", [this] { InvokeAction(primaryAction); });
    wxBoxSizer* back = CreateBackLink(footer, [this] { InvokeAction(backAction); });
    auto* footerSizer = new wxBoxSizer(wxHORIZONTAL);
    footerSizer->AddSpacer(FromDIP(footerGap));
    footerSizer->Add(back, 0, wxALIGN_CENTER_VERTICAL);
    footerSizer->AddStretchSpacer();
    footerSizer->Add(installButton, 0, wxALIGN_CENTER_VERTICAL);
    footerSizer->AddSpacer(FromDIP(footerGap));
    footer->SetSizer(footerSizer);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(content, 1, wxEXPAND);
    sizer->Add(footer, 0, wxEXPAND);
    SetSizer(sizer);
    Layout();
}

SettingsScreen::~SettingsScreen() = default;

// Returns a sizer that belongs to nobody yet; the caller has to add it to another sizer or delete
// it. The controls are children of content.
wxSizer* SettingsScreen::CreateFolderSection(wxWindow* content) {
    wxStaticText* label =
        CreateTranslatedLabel(content, L"Select the installation folder", Font13Bold, BlueGrey700);
    wxPanel* field = CreateFolderField(content, settings->GetFolder(), folderText);
    browseButton = CreateActionButton(content, L"Browse", [this] { Browse(); });
    // Equal minimum and maximum heights fix the button at 32, while the width stays open for the
    // width rule below.
    browseButton->SetSizeHints(wxDefaultCoord, FromDIP(browseHeight), wxDefaultCoord,
                               FromDIP(browseHeight));
    browseButton->SetCornerRadius(browseRadius);
    browseButton->SetWidthRule(browseMinWidth, browseInset);
    browseButton->SetFont(Font11Medium);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // Takes the width that the button leaves, and wxEXPAND stretches the field to the height of
    // the row.
    row->Add(field, 1, wxEXPAND);
    row->AddSpacer(FromDIP(12));
    row->Add(browseButton);
    auto* section = new wxBoxSizer(wxVERTICAL);
    section->Add(label);
    section->AddSpacer(FromDIP(folderGap));
    section->Add(row, 0, wxEXPAND);
    return section;
}

namespace {

// The default chooser. Blocks until the dialog closes; any result other than OK counts as a cancel
// and gives no path.
std::optional<std::wstring> ChooseWithDialog() {
    wxDirDialog dialog(nullptr, "Select a directory", wxEmptyString, wxDD_DEFAULT_STYLE,
                       wxDefaultPosition, wxDefaultSize, "wxDirCtrl");
    if (dialog.ShowModal() != wxID_OK) {
        return std::nullopt;
    }
    return dialog.GetPath().ToStdWstring();
}

// Returns a reference to a static created on the first call, so the default is in place before any
// use and SetFolderChooser can assign through the reference.
FolderChooser& CurrentChooser() {
    static FolderChooser chooser = ChooseWithDialog;
    return chooser;
}

} // namespace

// The returned function can be passed back in to restore the earlier chooser. An empty one is
// accepted and makes Browse do nothing.
FolderChooser SetFolderChooser(FolderChooser chooser) {
    return std::exchange(CurrentChooser(), std::move(chooser));
}

// Without a chosen path, whether from a cancel or an empty chooser, both the settings and the
// field keep their folder.
void SettingsScreen::Browse() {
    const std::optional<std::wstring> chosen = CurrentChooser() ? CurrentChooser()() : std::nullopt;
    if (chosen) {
        // Stored first and then read back below, so the field shows the folder as the settings
        // return it, even where that differs from the chosen path.
        settings->SetFolder(*chosen);
        // ChangeValue shows the text as it is ("&" included) and sends no event.
        folderText->ChangeValue(settings->GetFolder());
    }
}
