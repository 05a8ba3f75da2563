/*
 * Builds a page of two stacked panels: a brand panel as tall as its contents and, below it, a
 * button panel that takes the remaining height. The button reads primaryAction at the time of the
 * click, so the action may be set after construction. ShowRestartNote later toggles the restart
 * line and lays the page out again.
 */
#include "ui/end_screen.h"

#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/translation.h>

#include "ui/accessibility.h"
#include "ui/screen_manager.h"
#include "ui/screen_parts.h"
#include "ui/styled_button.h"
#include "ui/theme.h"

namespace {

// wxTRANSLATE only marks the literal for the message catalogue; the constant itself stays the
// untranslated text.
const char* const restartNote =
    wxTRANSLATE("Some files are in use and will be removed when you restart your computer.");

} // namespace

EndScreen::EndScreen(ScreenManager* screenManager) : Screen(screenManager) {
    const ProductTexts& texts = manager->GetTexts();

    brandPanel = CreatePanel(this, BlueGrey50);
    wxStaticBitmap* logo = CreateLogo(brandPanel);
    nameLabel = CreateLabel(brandPanel, texts.displayName, Font20Bold, BlueGrey700);
    finishLabel = CreateWrappedLabel(brandPanel, texts.finishMessage, Font14Bold, BlueGrey800, 600,
                                     wxALIGN_CENTRE_HORIZONTAL);
    restartLabel = CreateWrappedLabel(brandPanel, restartNote, Font13Medium, BlueGrey700, 600,
                                      wxALIGN_CENTRE_HORIZONTAL);
    restartLabel->Hide();
    thesisLabel = CreateTranslatedLabel(brandPanel, texts.thesis, Font13Medium, BlueGrey400);
    auto* brand = new wxBoxSizer(wxVERTICAL);
    // The gap fields are read once, here; assigning one later moves nothing.
    brand->AddSpacer(FromDIP(topGap));
    AddCentred(brand, logo);
    brand->AddSpacer(FromDIP(logoGap));
    AddCentred(brand, nameLabel);
    brand->AddSpacer(FromDIP(nameGap));
    AddCentred(brand, finishLabel);
    // A hidden item takes no room, its border included.
    brand->Add(restartLabel, 0, wxALIGN_CENTER_HORIZONTAL | wxTOP, FromDIP(restartGap));
    // Message to tag line is 20 while the note is hidden, and 10 + the note's height + 20 once it
    // shows.
    brand->AddSpacer(FromDIP(messageGap));
    AddCentred(brand, thesisLabel);
    brand->AddSpacer(FromDIP(bottomGap));
    brandPanel->SetSizer(brand);

    buttonPanel = CreatePanel(this, White);
    finishButton = CreateActionButton(buttonPanel, texts.finishButton,
                                      [this] { InvokeAction(primaryAction); });
    auto* column = new wxBoxSizer(wxVERTICAL);
    AddCentred(column, finishButton);
    SetColumn(buttonPanel, column);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(brandPanel, 0, wxEXPAND, 0);
    sizer->Add(buttonPanel, 1, wxEXPAND, 0);
    SetSizer(sizer);
    headerMode = HeaderMode::Plain;
    Layout();
    // The finish message is what a reader should say when the page appears.
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        // Without Skip the toolkit's own handling of the event would not run.
        event.Skip();
        if (event.IsShown()) {
            AnnounceChange(finishLabel, AccessibleChange::Name);
        }
    });
}

EndScreen::~EndScreen() = default;

void EndScreen::ShowRestartNote(bool shown) {
    restartLabel->Show(shown);
    // Show alone does not run the sizers, so the tag line would stay where it was.
    Layout();
}
