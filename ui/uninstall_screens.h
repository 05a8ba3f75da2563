#pragma once

#include <functional>

#include "ui/screen.h"

class StyledButton;
class wxPanel;
class wxStaticText;

/// The confirmation page of the uninstall: the brand (logo, name, tag line) above the question
/// and the "Uninstall" (primaryAction) and "Cancel" (cancelAction) buttons.
class UninstallerScreen : public Screen {
public:
    explicit UninstallerScreen(ScreenManager* manager);
    ~UninstallerScreen() override;

    /// Gaps, in pixels: logo to name, name to tag line, between the buttons, above the
    /// message, message to buttons, below the buttons.
    int logoGap = 10;
    int nameGap = 20;
    int buttonGap = 14;
    int topGap = 40;
    int messageGap = 30;
    int bottomGap = 60;
    /// Invoked (through InvokeAction) by the "Cancel" button; empty does nothing.
    std::function<void()> cancelAction;

    wxPanel* brandPanel = nullptr;
    wxStaticText* nameLabel = nullptr;
    wxStaticText* thesisLabel = nullptr;
    wxPanel* contentPanel = nullptr;
    wxStaticText* message = nullptr;
    StyledButton* uninstallButton = nullptr;
    StyledButton* cancelButton = nullptr;
};
