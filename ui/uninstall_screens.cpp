#include "ui/uninstall_screens.h"

#include <algorithm>
#include <utility>

#include <wx/app.h>
#include <wx/gauge.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "flow/progress_worker.h"
#include "i18n/label_registry.h"
#include "i18n/translate_manager.h"
#include "ui/decorations.h"
#include "ui/links.h"
#include "ui/screen_manager.h"
#include "ui/styled_button.h"
#include "ui/theme.h"
#include "ui/wrapped_label.h"

namespace {

// Runs the worker's deliveries on the GUI thread, in the order they were posted: the
// application object outlives every window and its queue is safe to post to from any thread.
class GuiDispatcher : public IDispatcher {
public:
    void Post(std::function<void()> action) override {
        wxTheApp->CallAfter([action = std::move(action)] { action(); });
    }
};

wxStaticText* CreateLabel(wxWindow* parent, const wxString& text, const wxFont& font,
                          const wxColour& colour, long style = 0) {
    auto* label = new wxStaticText(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, style,
                                   "staticText");
    label->SetFont(font);
    label->SetForegroundColour(colour);
    return label;
}

wxStaticBitmap* CreateLogo(wxWindow* parent) {
    return new wxStaticBitmap(parent, wxID_ANY, GetImage("ProductLogo"), wxDefaultPosition,
                              wxDefaultSize, 0, "staticBitmap");
}

wxPanel* CreatePanel(wxWindow* parent, const wxColour& background) {
    auto* panel = new wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                              wxTAB_TRAVERSAL | wxNO_BORDER, "panel");
    panel->SetBackgroundColour(background);
    return panel;
}

// A primary button registered under its untranslated text whose click invokes a copy of
// action (read at the time of the click, so that the controller may assign it later).
StyledButton* CreateActionButton(wxWindow* parent, const wxString& id,
                                 const std::function<void()>& action) {
    StyledButton* button = CreatePrimaryButton(parent, Translate(id));
    LabelRegistry::AddLabel(button, id);
    button->Bind(wxEVT_BUTTON, [&action](wxCommandEvent&) { InvokeAction(action); });
    return button;
}

void AddCentred(wxSizer* sizer, wxWindow* item) {
    sizer->Add(item, 0, wxALIGN_CENTER_HORIZONTAL, 0);
}

// Puts column into a horizontal sizer, centred vertically and taking the width, as panel's
// sizer.
void SetColumn(wxPanel* panel, wxSizer* column) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(column, 1, wxALIGN_CENTER_VERTICAL, 0);
    panel->SetSizer(row);
}

} // namespace

UninstallerScreen::UninstallerScreen(ScreenManager* screenManager) : Screen(screenManager) {
    const ProductTexts& texts = manager->GetTexts();

    brandPanel = CreatePanel(this, BlueGrey50);
    wxStaticBitmap* logo = CreateLogo(brandPanel);
    nameLabel = CreateLabel(brandPanel, texts.displayName, Font20Bold, BlueGrey700);
    thesisLabel = CreateLabel(brandPanel, Translate(texts.thesis), Font13Medium, BlueGrey400);
    LabelRegistry::AddLabel(thesisLabel, texts.thesis);
    auto* brand = new wxBoxSizer(wxVERTICAL);
    AddCentred(brand, logo);
    brand->AddSpacer(logoGap);
    AddCentred(brand, nameLabel);
    brand->AddSpacer(nameGap);
    AddCentred(brand, thesisLabel);
    SetColumn(brandPanel, brand);

    contentPanel = CreatePanel(this, White);
    const wxString question = L"To uninstall the program, click «Uninstall».";
    message = CreateLabel(contentPanel, Translate(question), Font14Bold, BlueGrey800);
    LabelRegistry::AddLabel(message, question);
    uninstallButton = CreateActionButton(contentPanel, "Uninstall", primaryAction);
    cancelButton = CreateActionButton(contentPanel, "Cancel", cancelAction);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(uninstallButton, 0, 0, 0);
    buttons->AddSpacer(buttonGap);
    buttons->Add(cancelButton, 0, 0, 0);
    auto* content = new wxBoxSizer(wxVERTICAL);
    content->AddSpacer(topGap);
    AddCentred(content, message);
    content->AddSpacer(messageGap);
    content->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL, 0);
    content->AddSpacer(bottomGap);
    SetColumn(contentPanel, content);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(brandPanel, 1, wxEXPAND, 0);
    sizer->Add(contentPanel, 0, wxEXPAND, 0);
    SetSizer(sizer);
    headerMode = HeaderMode::Welcome;
}

UninstallerScreen::~UninstallerScreen() = default;

ProcessScreen::ProcessScreen(ScreenManager* screenManager, ProcessFunction processFunction)
    : Screen(screenManager), process(std::move(processFunction)),
      self(std::make_shared<ProcessScreen*>(this)) {
    const ProductTexts& texts = manager->GetTexts();
    wxPanel* content = CreatePanel(this, White);

    title = CreateLabel(content, Translate(texts.progressTitle), Font14Bold, BlueGrey700);
    LabelRegistry::AddLabel(title, texts.progressTitle);
    auto* line = new HorizontalLine(content, BlueGrey50, 1);
    progressLabel = CreateLabel(content, Translate("Progress"), Font13Medium, BlueGrey700);
    LabelRegistry::AddLabel(progressLabel, "Progress");
    percentLabel = CreateLabel(content, "0%", Font13Medium, BlueGrey700);
    const wxString noteId =
        "It's not possible to cancel the installation process at this stage. Wait until it's "
        "ended and then you can delete %s using standard Windows tools";
    const wxString name = texts.displayName;
    const std::optional<std::wstring> noteText =
        FormatText(Translate(noteId).ToStdWstring(), name.ToStdWstring());
    note = new WrappedLabel(content, noteText ? wxString(*noteText) : wxString(), Font11Medium,
                            BlueGrey700, 720);
    LabelRegistry::AddFormattedLabel(note, noteId, 720, name);
    gauge =
        new wxGauge(content, wxID_ANY, 100, wxDefaultPosition, wxSize(wxDefaultCoord, 32),
                    static_cast<long>(wxGA_HORIZONTAL) | wxNO_BORDER, wxDefaultValidator, "gauge");

    auto* progressRow = new wxBoxSizer(wxHORIZONTAL);
    progressRow->Add(progressLabel, 0, 0, 0);
    progressRow->AddStretchSpacer();
    progressRow->Add(percentLabel, 0, 0, 0);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->AddSpacer(13);
    column->Add(title, 0, wxLEFT, 40);
    column->AddSpacer(13);
    column->Add(line, 0, wxEXPAND, 0);
    column->AddSpacer(13);
    column->Add(progressRow, 0, wxEXPAND | wxLEFT | wxRIGHT, 40);
    column->AddSpacer(13);
    column->Add(gauge, 0, wxEXPAND | wxLEFT | wxRIGHT, 40);
    column->AddStretchSpacer();
    column->Add(note, 0, wxEXPAND | wxLEFT | wxRIGHT, 40);
    column->AddSpacer(32);
    content->SetSizer(column);

    footer = CreateBottomBar(this);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(content, 1, wxEXPAND, 0);
    sizer->Add(footer, 0, wxEXPAND, 0);
    SetSizer(sizer);
    headerMode = HeaderMode::Busy;
}

ProcessScreen::~ProcessScreen() {
    *self = nullptr; // deliveries still queued find no screen
}

void ProcessScreen::SetProgress(float fraction) {
    const int percent = static_cast<int>(std::clamp(fraction, 0.0f, 1.0f) * 100.0f);
    percentLabel->SetLabel(wxString::Format("%i", percent) + "%");
    gauge->SetValue(percent);
    percentLabel->GetParent()->Layout();
}

void ProcessScreen::StartWorker() {
    ProgressJob job;
    job.process = process;
    // Every delivery runs on the GUI thread and reaches the screen only while it exists; the
    // actions are read when they are delivered, so the controller may still replace them.
    job.progress = [screen = self](float fraction) {
        if (*screen != nullptr) {
            (*screen)->SetProgress(fraction);
        }
    };
    job.done = [screen = self] {
        if (*screen != nullptr) {
            InvokeAction((*screen)->primaryAction);
        }
    };
    job.failure = [screen = self](const ProcessException& failure) {
        if (*screen != nullptr) {
            const auto action = (*screen)->failureAction;
            if (action) {
                action(failure);
            }
        }
    };
    job.error = [screen = self](const std::wstring& text) {
        if (*screen != nullptr) {
            const auto action = (*screen)->errorAction;
            if (action) {
                action(text);
            }
        }
    };
    job.dispatcher = std::make_shared<GuiDispatcher>();
    ::StartWorker(std::move(job));
}

EndScreen::EndScreen(ScreenManager* screenManager) : Screen(screenManager) {
    const ProductTexts& texts = manager->GetTexts();

    brandPanel = CreatePanel(this, BlueGrey50);
    wxStaticBitmap* logo = CreateLogo(brandPanel);
    nameLabel = CreateLabel(brandPanel, texts.displayName, Font20Bold, BlueGrey700);
    finishLabel = new WrappedLabel(brandPanel, Translate(texts.finishMessage), Font14Bold,
                                   BlueGrey800, 600, wxALIGN_CENTRE_HORIZONTAL);
    LabelRegistry::AddWrappedLabel(finishLabel, texts.finishMessage, 600);
    thesisLabel = CreateLabel(brandPanel, Translate(texts.thesis), Font13Medium, BlueGrey400);
    LabelRegistry::AddLabel(thesisLabel, texts.thesis);
    auto* brand = new wxBoxSizer(wxVERTICAL);
    brand->AddSpacer(topGap);
    AddCentred(brand, logo);
    brand->AddSpacer(logoGap);
    AddCentred(brand, nameLabel);
    brand->AddSpacer(nameGap);
    AddCentred(brand, finishLabel);
    brand->AddSpacer(messageGap);
    AddCentred(brand, thesisLabel);
    brand->AddSpacer(bottomGap);
    brandPanel->SetSizer(brand);

    buttonPanel = CreatePanel(this, White);
    finishButton = CreateActionButton(buttonPanel, texts.finishButton, primaryAction);
    auto* column = new wxBoxSizer(wxVERTICAL);
    AddCentred(column, finishButton);
    SetColumn(buttonPanel, column);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(brandPanel, 0, wxEXPAND, 0);
    sizer->Add(buttonPanel, 1, wxEXPAND, 0);
    SetSizer(sizer);
    headerMode = HeaderMode::Plain;
    Layout();
}

EndScreen::~EndScreen() = default;
