#pragma once

#include <functional>

#include <wx/panel.h>

#include "ui/invoke_action.h"
#include "ui/window_modes.h"

class ScreenManager;

/// A full-window page of a setup flow, created by its flow controller inside the controller's
/// container. A screen builds its controls and turns presses into calls of its action members;
/// the controller decides what those actions do.
class Screen : public wxPanel {
public:
    /// A panel on manager's container; primaryAction empty, header mode Branded.
    explicit Screen(ScreenManager* manager);
    ~Screen() override;

    /// Invoked (through InvokeAction) by the screen's main button; empty does nothing.
    std::function<void()> primaryAction;
    /// The controller that created the screen (non-owning).
    ScreenManager* manager;
    /// What the window header shows while this screen is current.
    HeaderMode headerMode = HeaderMode::Branded;
};
