#pragma once

#include "ui/screen_manager.h"

class EndScreen;
class IClient;
class ProcessScreen;
class UninstallerScreen;

/// The flow controller of the uninstall: the confirmation, progress and end screens and what
/// their buttons do. The window closes without a question except while the task list runs,
/// when closing is refused; a failure of the task list is shown in the error dialog, after
/// which the window closes.
class UninstallerManager : public ScreenManager {
public:
    /// Takes the launch control and the process function from client, and asks it at the end
    /// what the run left to the next restart.
    UninstallerManager(const ProductTexts& productTexts, IClient& client);
    ~UninstallerManager() override;

    /// The screens, owned by the container panel; null before Attach.
    UninstallerScreen* GetConfirmationScreen() const { return confirmation; }
    ProcessScreen* GetProcessScreen() const { return progress; }
    EndScreen* GetEndScreen() const { return end; }

protected:
    /// Creates the three screens, wires them, shows the confirmation with the focus on
    /// "Uninstall" and centres the window.
    void BuildScreens(wxBoxSizer* sizer) override;

private:
    void Start();

    IClient& client;
    UninstallerScreen* confirmation = nullptr;
    ProcessScreen* progress = nullptr;
    EndScreen* end = nullptr;
};
