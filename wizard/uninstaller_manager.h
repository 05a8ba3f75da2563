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
    /// Takes the launch control and the process function from client.
    UninstallerManager(const ProductTexts& productTexts, IClient& client);
    ~UninstallerManager() override;

    void BuildScreens(wxBoxSizer* sizer) override;

    /// The screens, owned by the container panel; null before BuildScreens.
    UninstallerScreen* confirmation = nullptr;
    ProcessScreen* progress = nullptr;
    EndScreen* end = nullptr;

private:
    void Start();
};
