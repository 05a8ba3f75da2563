#pragma once

#include <memory>

#include <wx/event.h>
#include <wx/frame.h>

#include "ui/window_modes.h"

class ScreenManager;
class TranslateManager;
class WindowHeader;

/// A failure to show to the user, after which the window closes. The event's string is the
/// text, shown verbatim; post it from any thread with wxQueueEvent.
wxDECLARE_EVENT(EVT_SETUP_ERROR, wxCommandEvent);

/// The program's one window: 800 × 600, borderless, the WindowHeader on top and the screen
/// manager's container below it. Escape is a close request like the header's close button.
class MainWindow : public wxFrame {
public:
    /// Builds the header, lets manager attach its screens and lays both out.
    MainWindow(const wxString& title, ScreenManager& manager,
               std::shared_ptr<TranslateManager> translations);
    ~MainWindow() override;

    void SetCloseMode(CloseMode mode);
    /// Centres the window on the work area of its display; a window larger than the work area
    /// keeps its top left corner inside it.
    void CentreOnWorkArea();
    CloseMode GetCloseMode() const { return closeMode; }
    WindowHeader* GetHeader() const { return header; }

private:
    void OnClose(wxCloseEvent& event);
    void OnSetupError(wxCommandEvent& event);

    CloseMode closeMode = CloseMode::AskFirst;
    WindowHeader* header = nullptr;
};
