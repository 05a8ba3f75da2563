#pragma once

#include <functional>
#include <memory>

#include <wx/string.h>

#include "config/config.h"
#include "flow/task_list.h"

class ILaunchControl;
class MainWindow;
class Screen;
class WindowHeader;
class wxBoxSizer;
class wxWindow;

/// Base of the flow controllers: owns the screens of a setup flow inside one container panel,
/// switches between them and wraps their actions. The main window meets the flow only here.
class ScreenManager {
public:
    /// Copies texts, keeps the launch control and the process.
    ScreenManager(const ProductTexts& texts, std::shared_ptr<ILaunchControl> launchControl,
                  ProcessFunction process);
    virtual ~ScreenManager();

    ScreenManager(const ScreenManager&) = delete;
    ScreenManager& operator=(const ScreenManager&) = delete;

    /// Called once by the main window while it is built: creates the container panel on
    /// window, gives it a vertical sizer and builds the screens into it. header may be null.
    void Attach(MainWindow* window, WindowHeader* windowHeader);
    /// The panel that holds every screen.
    wxWindow* GetContainer() const;
    /// The product's display texts.
    const ProductTexts& GetTexts() const { return texts; }
    /// Hides the current screen, shows screen, lays the container out and hands the screen's
    /// header mode to the header.
    void ShowScreen(Screen* screen);
    /// Asks the main window to close; its close mode decides.
    void CloseWindow();
    /// action, run only when the product is not running or the user agreed to stop it and it
    /// stopped.
    std::function<void()> Guarded(std::function<void()> action);
    /// Shows text in the main window's error dialog, which then closes the window. Safe from
    /// any thread.
    void ReportError(const wxString& text);
    /// The screen shown now; null before BuildScreens.
    Screen* GetCurrent() const { return current; }
    /// Re-applies the translated texts of every registered label and lays the container out.
    void RefreshTexts();

    /// Creates the flow's screens into the container and sizer, and makes one current.
    virtual void BuildScreens(wxBoxSizer* sizer) = 0;

protected:
    ProductTexts texts;
    wxWindow* container = nullptr;
    WindowHeader* header = nullptr;
    ProcessFunction process;
    std::shared_ptr<ILaunchControl> launchControl;
    MainWindow* mainWindow = nullptr;
    Screen* current = nullptr;

private:
    /// Whether the product runs now (false without a launch control).
    bool ProductRunning() const;
    /// A Yes/No question; Yes stops the product and returns whether that worked.
    bool AskAndStopProduct() const;
};
