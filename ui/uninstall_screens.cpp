/*
 * Builds the uninstall confirmation page once, in the constructor: a brand panel stacked above a
 * panel with the question and two buttons. Each panel gets its own column, and an outer sizer
 * divides the screen's height between them. Presses go back through InvokeAction to the actions
 * set on the screen.
 */
#include "ui/uninstall_screens.h"

#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "ui/screen_manager.h"
#include "ui/screen_parts.h"
#include "ui/styled_button.h"
#include "ui/theme.h"

UninstallerScreen::UninstallerScreen(ScreenManager* screenManager) : Screen(screenManager) {
    const ProductTexts& texts = manager->GetTexts();

    brandPanel = CreatePanel(this, BlueGrey50);
    wxStaticBitmap* logo = CreateLogo(brandPanel);
    nameLabel = CreateLabel(brandPanel, texts.displayName, Font20Bold, BlueGrey700);
    thesisLabel = CreateTranslatedLabel(brandPanel, texts.thesis, Font13Medium, BlueGrey400);
    auto* brand = new wxBoxSizer(wxVERTICAL);
    AddCentred(brand, logo);
    // The gap members are read only during construction, so changing one later moves nothing.
    // FromDIP scales them to the display: 10 becomes 15 at 150 % on Windows.
    brand->AddSpacer(FromDIP(logoGap));
    AddCentred(brand, nameLabel);
    brand->AddSpacer(FromDIP(nameGap));
    AddCentred(brand, thesisLabel);
    SetColumn(brandPanel, brand);

    contentPanel = CreatePanel(this, White);
    message = CreateTranslatedLabel(contentPanel, L"To uninstall the program, click «Uninstall».",
                                    Font14Bold, BlueGrey800);
    // The lambda reads primaryAction at the press, so an action assigned after construction is the
    // one that runs.
    uninstallButton =
        CreateActionButton(contentPanel, "Uninstall", [this] { InvokeAction(primaryAction); });
    cancelButton =
        CreateActionButton(contentPanel, "Cancel", [this] { InvokeAction(cancelAction); });
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(uninstallButton, 0, 0, 0);
    buttons->AddSpacer(FromDIP(buttonGap));
    buttons->Add(cancelButton, 0, 0, 0);
    auto* content = new wxBoxSizer(wxVERTICAL);
    content->AddSpacer(FromDIP(topGap));
    AddCentred(content, message);
    content->AddSpacer(FromDIP(messageGap));
    content->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL, 0);
    content->AddSpacer(FromDIP(bottomGap));
    SetColumn(contentPanel, content);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // Proportion 1 gives the brand all spare height; the content, at 0, keeps its minimum, of
    // which the gaps alone take 40 + 30 + 60 = 130 by default.
    sizer->Add(brandPanel, 1, wxEXPAND, 0);
    sizer->Add(contentPanel, 0, wxEXPAND, 0);
    SetSizer(sizer);
    headerMode = HeaderMode::Welcome;
}

UninstallerScreen::~UninstallerScreen() = default;
