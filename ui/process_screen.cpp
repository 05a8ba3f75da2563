/*
 * Builds the page shown while the work runs and links the worker's thread to it. StartWorker packs
 * four callbacks into a job; delivered through the GUI event queue, they either redraw the
 * progress through SetProgress or invoke the action assigned to the screen. The callbacks hold a
 * shared cell containing the screen's address rather than the screen itself. The destructor clears
 * that cell, so a callback that runs later finds null and does nothing. The cell is read and
 * cleared on the GUI thread, so it needs no lock.
 */
#include "ui/process_screen.h"

#include <algorithm>
#include <optional>
#include <utility>

#include <wx/app.h>
#include <wx/gauge.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "flow/progress_worker.h"
#include "i18n/label_registry.h"
#include "i18n/translate_manager.h"
#include "ui/accessibility.h"
#include "ui/horizontal_line.h"
#include "ui/screen_manager.h"
#include "ui/screen_parts.h"
#include "ui/theme.h"
#include "ui/wrapped_label.h"

namespace {

// Runs the worker's deliveries on the GUI thread, in the order they were posted: the
// application object outlives every window and its queue is safe to post to from any thread.
class GuiDispatcher : public IDispatcher {
public:
    void Post(std::function<void()> action) override {
        // CallAfter queues the call and returns at once, so the posting thread does not wait for
        // the GUI. The queued closure owns the action until it has run.
        wxTheApp->CallAfter([action = std::move(action)] { action(); });
    }
};

} // namespace

ProcessScreen::ProcessScreen(ScreenManager* screenManager, ProcessFunction processFunction)
    : Screen(screenManager), process(std::move(processFunction)),
      self(std::make_shared<ProcessScreen*>(this)) {
    const ProductTexts& texts = manager->GetTexts();
    wxPanel* content = CreatePanel(this, White);

    title = CreateTranslatedLabel(content, texts.progressTitle, Font14Bold, BlueGrey700);
    auto* line = new HorizontalLine(content, BlueGrey50, 1);
    progressLabel = CreateTranslatedLabel(content, "Progress", Font13Medium, BlueGrey700);
    percentLabel = CreateLabel(content, "0%", Font13Medium, BlueGrey700);
    // The untranslated text is also the lookup key: it is translated here for the first display
    // and registered below, so that a language switch can format it again with the same product
    // name.
    const wxString noteId =
        "It's not possible to cancel the installation process at this stage. Wait until it's "
        "ended and then you can delete %s using standard Windows tools";
    const wxString name = texts.displayName;
    // Formatting may yield no value; the note then starts out empty and the page is still built.
    const std::optional<std::wstring> noteText =
        FormatText(Translate(noteId).ToStdWstring(), name.ToStdWstring());
    note = new WrappedLabel(content, noteText ? wxString(*noteText) : wxString(), Font11Medium,
                            BlueGrey700, 720);
    // Width 0: the label wraps every text it is given itself.
    LabelRegistry::AddFormattedLabel(note, noteId, 0, name);
    // The range of 100 makes the gauge position equal to the percentage, which the accessible
    // value below relies on.
    gauge =
        new wxGauge(content, wxID_ANY, 100, wxDefaultPosition, FromDIP(wxSize(wxDefaultCoord, 32)),
                    static_cast<long>(wxGA_HORIZONTAL) | wxNO_BORDER, wxDefaultValidator, "gauge");
    // Read out as the label beside it, with the percentage shown.
    AttachAccessible(
        gauge, AccessibleTraits(AccessibleRole::ProgressBar)
                   .Name([label = progressLabel] { return label->GetLabelText(); })
                   .Value([bar = gauge] { return wxString::Format("%i", bar->GetValue()) + "%"; }));

    auto* progressRow = new wxBoxSizer(wxHORIZONTAL);
    progressRow->Add(progressLabel, 0, 0, 0);
    progressRow->AddStretchSpacer();
    progressRow->Add(percentLabel, 0, 0, 0);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->AddSpacer(FromDIP(13));
    column->Add(title, 0, wxLEFT, FromDIP(40));
    column->AddSpacer(FromDIP(13));
    column->Add(line, 0, wxEXPAND, 0);
    column->AddSpacer(FromDIP(13));
    column->Add(progressRow, 0, wxEXPAND | wxLEFT | wxRIGHT, FromDIP(40));
    column->AddSpacer(FromDIP(13));
    column->Add(gauge, 0, wxEXPAND | wxLEFT | wxRIGHT, FromDIP(40));
    column->AddStretchSpacer();
    column->Add(note, 0, wxEXPAND | wxLEFT | wxRIGHT, FromDIP(40));
    column->AddSpacer(FromDIP(32));
    content->SetSizer(column);

    footer = CreateBottomBar(this);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(content, 1, wxEXPAND, 0);
    sizer->Add(footer, 0, wxEXPAND, 0);
    SetSizer(sizer);
    // ShowScreen reads this when the page becomes current, so a later change does not reach the
    // header until the page is shown again.
    headerMode = HeaderMode::Busy;
}

ProcessScreen::~ProcessScreen() {
    *self = nullptr; // deliveries still queued find no screen
}

void ProcessScreen::SetProgress(float fraction) {
    // The cast drops the fraction: 0.999 gives 99.9 and shows 99%, while 1.7 is clamped to 1 and
    // shows 100%.
    const int percent = static_cast<int>(std::clamp(fraction, 0.0f, 1.0f) * 100.0f);
    percentLabel->SetLabel(wxString::Format("%i", percent) + "%");
    // Several deliveries can fall on the same whole percentage; assistive technology is told only
    // when the number changes.
    if (gauge->GetValue() != percent) {
        gauge->SetValue(percent);
        AnnounceChange(gauge, AccessibleChange::Value);
    }
    // The text grows from "0%" to "100%" and sits at the right end of its row, so the content
    // panel has to place it again.
    percentLabel->GetParent()->Layout();
}

void ProcessScreen::StartWorker() {
    if (started) {
        return;
    }
    // Set before the launch and not reset, even when the process fails: another run needs a new
    // screen.
    started = true;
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
            InvokeAction((*screen)->failureAction, failure);
        }
    };
    job.error = [screen = self](const std::wstring& text) {
        if (*screen != nullptr) {
            InvokeAction((*screen)->errorAction, text);
        }
    };
    job.dispatcher = std::make_shared<GuiDispatcher>();
    ::StartWorker(std::move(job));
}
