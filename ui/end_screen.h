#pragma once

#include "ui/screen.h"

class StyledButton;
class wxPanel;
class wxStaticText;

/// The last page of both flows: the brand with the finish message above one button
/// (primaryAction).
class EndScreen : public Screen {
public:
    explicit EndScreen(ScreenManager* manager);
    ~EndScreen() override;

    /// Shows or hides the line telling that a restart completes the removal (hidden at first).
    void ShowRestartNote(bool shown);

    /// Gaps, in pixels: above the logo, logo to name, name to message, message to the restart
    /// line, message (or restart line) to tag line, below the tag line.
    int topGap = 20;
    int logoGap = 10;
    int nameGap = 20;
    int restartGap = 10;
    int messageGap = 20;
    int bottomGap = 40;

    wxPanel* brandPanel = nullptr;
    wxStaticText* nameLabel = nullptr;
    wxStaticText* finishLabel = nullptr;
    wxStaticText* restartLabel = nullptr;
    wxStaticText* thesisLabel = nullptr;
    wxPanel* buttonPanel = nullptr;
    StyledButton* finishButton = nullptr;
};
