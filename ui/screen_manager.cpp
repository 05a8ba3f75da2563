/*
 * Runs the pages of a setup flow inside one container panel of the main window. Attach comes
 * first: it stores the window and header, creates the container and lets the derived class build
 * its pages there. ShowScreen then switches pages, and Guarded wraps actions so that a running
 * product is stopped before they run. Once the window is destroyed the stored pointers are null,
 * and later calls test for that.
 */
#include "ui/screen_manager.h"

#include <utility>

#include <wx/panel.h>
#include <wx/sizer.h>

#include "flow/launch_control.h"
#include "i18n/label_registry.h"
#include "i18n/translate_manager.h"
#include "ui/main_window.h"
#include "ui/screen.h"
#include "ui/screen_parts.h"
#include "ui/window_header.h"

ScreenManager::ScreenManager(const ProductTexts& productTexts,
                             std::shared_ptr<ILaunchControl> control,
                             ProcessFunction processFunction)
    : texts(productTexts), process(std::move(processFunction)), launchControl(std::move(control)) {}

ScreenManager::~ScreenManager() = default;

void ScreenManager::Attach(MainWindow* window, WindowHeader* windowHeader) {
    mainWindow = window;
    header = windowHeader;
    container = new wxPanel(window, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                            wxTAB_TRAVERSAL | wxNO_BORDER, "panel");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    container->SetSizer(sizer);
    // The window may go before the manager: nothing is posted to it afterwards.
    window->Bind(wxEVT_DESTROY, [this, window](wxWindowDestroyEvent& event) {
        // Destroy events also travel up from child windows; without this test the first child
        // destroyed would clear the pointers.
        if (event.GetEventObject() == window) {
            mainWindow = nullptr;
            header = nullptr;
            container = nullptr;
            current = nullptr;
        }
        event.Skip();
    });
    // Last, because the Screen constructor takes the container as its parent.
    BuildScreens(sizer);
}

wxWindow* ScreenManager::GetContainer() const {
    return container;
}

void ScreenManager::ShowScreen(Screen* screen) {
    if (current != nullptr) {
        current->Hide();
    }
    screen->Show();
    current = screen;
    if (container != nullptr) {
        container->Layout();
    }
    if (header != nullptr) {
        header->SetMode(screen->headerMode);
    }
}

void ScreenManager::CloseWindow() {
    if (mainWindow != nullptr) {
        mainWindow->Close();
    }
}

std::function<void()> ScreenManager::Guarded(std::function<void()> action) {
    // The product is checked when the action is invoked, not when it is wrapped. The closure keeps
    // this, so the manager must outlive it.
    return [this, action = std::move(action)] {
        if (ProductRunning() && !AskAndStopProduct()) {
            return;
        }
        InvokeAction(action);
    };
}

bool ScreenManager::ProductRunning() const {
    return launchControl && launchControl->IsProductRunning();
}

bool ScreenManager::AskAndStopProduct() const {
    if (AskYesNo(nullptr,
                 Translate("The program is running. It will be closed for correct continuation."),
                 Translate("Warning")) != wxID_YES) {
        return false;
    }
    // No null check is needed: Guarded gets here only after ProductRunning found a launch control.
    return launchControl->StopProduct();
}

void ScreenManager::ReportError(const wxString& text) {
    if (mainWindow == nullptr) {
        return;
    }
    auto* event = new wxCommandEvent(EVT_SETUP_ERROR, 0);
    // A deep copy: the event crosses threads.
    event->SetString(wxString(text.wc_str()));
    // The queue takes ownership of the event, so it is not deleted here.
    wxQueueEvent(mainWindow, event);
}

void ScreenManager::RefreshTexts() {
    // Texts come first, because the layouts below depend on their new widths.
    LabelRegistry::RetranslateAll();
    if (header != nullptr) {
        // The tag line in the header changes its width too.
        header->Layout();
    }
    if (container != nullptr) {
        container->Layout();
    }
}
