/*
 * Steers the installation from the first screen to the start of the installed product.
 * BuildScreens creates the screens, WireActions ties their buttons to the steps, and each step
 * sets how the window may close before it switches screens or closes. Where elevation is needed,
 * RestartElevated saves a screen name and the window position, which BuildScreens reads back in
 * the restarted program.
 */
#include "wizard/installer_manager.h"

#include <wx/sizer.h>

#include "flow/client.h"
#include "flow/launch_control.h"
#include "flow/process_exception.h"
#include "ui/end_screen.h"
#include "ui/install_screens.h"
#include "ui/main_window.h"
#include "ui/offer_screen.h"
#include "ui/process_screen.h"

namespace {

// Names of the screens an elevated restart continues on.
const wchar_t* const settingsScreenName = L"set";
const wchar_t* const progressScreenName = L"proc";

} // namespace

InstallerManager::InstallerManager(const ProductTexts& productTexts, IClient& client)
    : ScreenManager(productTexts, client.GetLaunchControl(), client.GetProcess()),
      settings(client.GetSettings()), offers(client.GetOffers()),
      needsElevation(client.NeedsElevation()) {}

InstallerManager::~InstallerManager() = default;

// The screens share one sizer, each with proportion 1. Hidden ones take no space, so the visible
// one fills the window.
void InstallerManager::BuildScreens(wxBoxSizer* sizer) {
    begin = new BeginScreen(this, settings);
    sizer->Add(begin, 1, wxEXPAND);
    current = begin;

    settingsScreen = new SettingsScreen(this, settings);
    settingsScreen->Hide();
    sizer->Add(settingsScreen, 1, wxEXPAND);

    if (offers) {
        offer = new OfferScreen(this, offers);
        offer->Hide();
        sizer->Add(offer, 1, wxEXPAND);
    }

    progress = new ProcessScreen(this, process);
    progress->Hide();
    sizer->Add(progress, 1, wxEXPAND);

    end = new EndScreen(this);
    end->Hide();
    sizer->Add(end, 1, wxEXPAND);

    // Must follow the creation of the screens, whose pointers it uses, and precede StartInstall
    // below, whose worker reports through these actions.
    WireActions();

    // A name that matches neither constant leaves the begin screen open.
    const std::wstring requested = launchControl->GetRelaunchScreen();
    if (requested == progressScreenName) {
        // Goes straight to the installation, past the elevation check in the begin screen's
        // action, so a restart does not lead to another one here.
        StartInstall();
    } else if (requested == settingsScreenName) {
        ShowScreen(settingsScreen);
    }

    const RequestedPosition position = launchControl->GetRelaunchPosition();
    if (position.valid) {
        mainWindow->Move(position.x, position.y);
    } else {
        mainWindow->CentreOnWorkArea();
    }
}

void InstallerManager::WireActions() {
    begin->primaryAction = Guarded([this] {
        if (needsElevation) {
            RestartElevated(progressScreenName);
        } else {
            StartInstall();
        }
    });
    begin->customAction = Guarded([this] {
        if (needsElevation) {
            RestartElevated(settingsScreenName);
        } else {
            ShowScreen(settingsScreen);
        }
    });
    // No elevation check is needed: this screen opens either when none is required or after the
    // restart.
    settingsScreen->primaryAction = [this] { StartInstall(); };
    settingsScreen->backAction = [this] { ShowScreen(begin); };
    if (offer != nullptr) {
        offer->primaryAction = [this] { LaunchAndClose(); };
    }
    progress->primaryAction = [this] {
        // Lifts the refusal set by StartInstall. It matters for the end screen; LaunchAndClose
        // sets its own mode.
        mainWindow->SetCloseMode(CloseMode::AskFirst);
        if (launchControl->ShouldLaunchProduct()) {
            LaunchAndClose();
        } else {
            ShowScreen(end);
        }
    };
    progress->failureAction = [this](const ProcessException& failure) {
        ReportError(failure.message);
    };
    progress->errorAction = [this](const std::wstring& description) { ReportError(description); };
    end->primaryAction = [this] {
        // Without offers, or when ShowFirstOffer returns false, the product is started directly;
        // otherwise the offer screen's button does it later.
        if (offer != nullptr && offer->ShowFirstOffer()) {
            ShowScreen(offer);
        } else {
            LaunchAndClose();
        }
    };
}

void InstallerManager::StartInstall() {
    // Set before the worker starts, so that the window cannot be closed between the two.
    mainWindow->SetCloseMode(CloseMode::Refuse);
    ShowScreen(progress);
    progress->StartWorker();
}

void InstallerManager::RestartElevated(const wchar_t* screenName) {
    // The position is read while the window is still open, and the state is saved before the close
    // begins.
    const wxPoint position = mainWindow->GetPosition();
    launchControl->SaveRelaunchState(screenName, position.x, position.y);
    mainWindow->SetCloseMode(CloseMode::CloseAtOnce);
    CloseWindow();
}

void InstallerManager::LaunchAndClose() {
    if (launched) {
        return;
    }
    // Set before the window closes, so a call arriving during the close already returns above.
    launched = true;
    mainWindow->SetCloseMode(CloseMode::CloseAtOnce);
    CloseWindow();
    launchControl->LaunchProduct();
}
