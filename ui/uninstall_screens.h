#pragma once

#include <functional>
#include <memory>
#include <string>

#include "flow/process_exception.h"
#include "flow/task_list.h"
#include "ui/screen.h"

class StyledButton;
class wxGauge;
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
    /// Invoked (as a copy) by the "Cancel" button; empty does nothing.
    std::function<void()> cancelAction;

    wxPanel* brandPanel = nullptr;
    wxStaticText* nameLabel = nullptr;
    wxStaticText* thesisLabel = nullptr;
    wxPanel* contentPanel = nullptr;
    wxStaticText* message = nullptr;
    StyledButton* uninstallButton = nullptr;
    StyledButton* cancelButton = nullptr;
};

/// The page shown while the task list runs: title, progress bar with its percentage and a note
/// that the work cannot be cancelled. Its worker runs the process function on a thread of its
/// own; progress, completion (primaryAction) and failures reach the screen on the GUI thread.
class ProcessScreen : public Screen {
public:
    ProcessScreen(ScreenManager* manager, ProcessFunction processFunction);
    ~ProcessScreen() override;

    /// Starts the worker; returns at once. Once per screen.
    void StartWorker();
    /// Shows a finished fraction: clamped to 0..1, as a whole percentage on the label and the
    /// gauge.
    void SetProgress(float fraction);

    /// Receives a ProcessException that ended the process; may be empty.
    std::function<void(const ProcessException&)> failureAction;
    /// Receives any other failure that ended the process (a file that could not be removed,
    /// a refused value), described in one line; may be empty.
    std::function<void(const std::wstring&)> errorAction;

    wxStaticText* title = nullptr;
    wxStaticText* progressLabel = nullptr;
    wxStaticText* percentLabel = nullptr;
    wxGauge* gauge = nullptr;
    wxStaticText* note = nullptr;
    wxPanel* footer = nullptr;

private:
    ProcessFunction process;
    /// This screen while it exists; what the worker's deliveries reach through.
    std::shared_ptr<ProcessScreen*> self;
};

/// The last page: the brand with the finish message above one button (primaryAction).
class EndScreen : public Screen {
public:
    explicit EndScreen(ScreenManager* manager);
    ~EndScreen() override;

    /// Gaps, in pixels: above the logo, logo to name, name to message, message to tag line,
    /// below the tag line.
    int topGap = 20;
    int logoGap = 10;
    int nameGap = 20;
    int messageGap = 20;
    int bottomGap = 40;

    wxPanel* brandPanel = nullptr;
    wxStaticText* nameLabel = nullptr;
    wxStaticText* finishLabel = nullptr;
    wxStaticText* thesisLabel = nullptr;
    wxPanel* buttonPanel = nullptr;
    StyledButton* finishButton = nullptr;
};
