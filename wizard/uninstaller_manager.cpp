#include "wizard/uninstaller_manager.h"

#include <wx/sizer.h>

#include "flow/client.h"
#include "ui/end_screen.h"
#include "ui/main_window.h"
#include "ui/process_screen.h"
#include "ui/styled_button.h"
#include "ui/uninstall_screens.h"

UninstallerManager::UninstallerManager(const ProductTexts& productTexts, IClient& runClient)
    : ScreenManager(productTexts, runClient.GetLaunchControl(), runClient.GetProcess()),
      client(runClient) {}

UninstallerManager::~UninstallerManager() = default;

void UninstallerManager::BuildScreens(wxBoxSizer* sizer) {
    confirmation = new UninstallerScreen(this);
    sizer->Add(confirmation, 1, wxEXPAND, 0);
    current = confirmation;

    progress = new ProcessScreen(this, process);
    progress->Hide();
    sizer->Add(progress, 1, wxEXPAND, 0);

    end = new EndScreen(this);
    end->Hide();
    sizer->Add(end, 1, wxEXPAND, 0);

    confirmation->primaryAction = Guarded([this] { Start(); });
    confirmation->cancelAction = [this] { CloseWindow(); };
    progress->primaryAction = [this] {
        mainWindow->SetCloseMode(CloseMode::CloseAtOnce);
        end->ShowRestartNote(!client.GetRestartRemovals().empty());
        ShowScreen(end);
        end->finishButton->SetFocus();
    };
    // A failed removal leaves the window refusing to close: the error dialog reports it and
    // then closes the window. Nothing after the failure has run, and the run is not marked
    // uninstalled, so no folder removal follows.
    progress->errorAction = [this](const std::wstring& text) { ReportError(text); };
    end->primaryAction = [this] { CloseWindow(); };

    mainWindow->SetCloseMode(CloseMode::CloseAtOnce);
    mainWindow->CentreOnWorkArea();
    // Enter uninstalls at once, Tab reaches "Cancel", Escape closes.
    confirmation->uninstallButton->SetFocus();
}

void UninstallerManager::Start() {
    mainWindow->SetCloseMode(CloseMode::Refuse);
    ShowScreen(progress);
    progress->StartWorker();
}
