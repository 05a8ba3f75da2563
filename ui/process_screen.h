#pragma once

#include <functional>
#include <memory>
#include <string>

#include "flow/process_exception.h"
#include "flow/task_list.h"
#include "ui/screen.h"

class wxGauge;
class wxPanel;
class wxStaticText;

/// The page of both flows shown while the task list runs: title, progress bar with its
/// percentage and a note that the work cannot be cancelled. Its worker runs the process
/// function on a thread of its own; progress, completion (primaryAction) and failures reach the
/// screen on the GUI thread.
class ProcessScreen : public Screen {
public:
    ProcessScreen(ScreenManager* manager, ProcessFunction processFunction);
    ~ProcessScreen() override;

    /// Starts the worker; returns at once. Only the first call of a screen starts one: a key
    /// held down on the button that led here must not run the task list again.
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
    bool started = false;
    /// This screen while it exists; what the worker's deliveries reach through.
    std::shared_ptr<ProcessScreen*> self;
};
