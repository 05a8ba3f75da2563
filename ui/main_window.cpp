#include "ui/main_window.h"

#include <utility>

#include <wx/msgdlg.h>
#include <wx/sizer.h>

#include "i18n/translate_manager.h"
#include "ui/accessibility.h"
#include "ui/screen_manager.h"
#include "ui/screen_parts.h"
#include "ui/theme.h"
#include "ui/window_header.h"

wxDEFINE_EVENT(EVT_SETUP_ERROR, wxCommandEvent);

MainWindow::MainWindow(const wxString& title, ScreenManager& manager,
                       std::shared_ptr<TranslateManager> translations)
    : wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxSize(800, 600),
              wxCLIP_CHILDREN | wxMINIMIZE_BOX | wxCLOSE_BOX | wxBORDER_NONE, "frame") {
    header = new WindowHeader(this, manager.GetTexts(), std::move(translations));
    manager.Attach(this, header);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(header, 0, wxEXPAND, 0);
    sizer->Add(manager.GetContainer(), 1, wxEXPAND, 0);
    SetSizer(sizer);
    Layout();

    // In High Contrast the window takes the system's colours, at start and whenever the system's
    // colours change (High Contrast turned on or off, another scheme chosen).
    UpdateHighContrast();
    if (InHighContrast()) {
        ApplyThemeColours(this);
        header->RefreshColours();
    }
    Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& event) {
        event.Skip();
        const bool before = InHighContrast();
        UpdateHighContrast();
        if (before || InHighContrast()) {
            ApplyThemeColours(this);
            header->RefreshColours();
            Refresh();
        }
    });

    Bind(wxEVT_CLOSE_WINDOW, &MainWindow::OnClose, this);
    AttachAccessibleTree(this);
    Bind(EVT_SETUP_ERROR, &MainWindow::OnSetupError, this);
    Bind(wxEVT_MENU_HIGHLIGHT, [this](wxMenuEvent& event) {
        event.Skip();
        Refresh();
    });
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE && !event.HasAnyModifiers()) {
            Close();
            return;
        }
        event.Skip();
    });
}

MainWindow::~MainWindow() = default;

void MainWindow::SetCloseMode(CloseMode mode) {
    closeMode = mode;
}

void MainWindow::OnClose(wxCloseEvent& event) {
    // A close that cannot be refused (log-off, shutdown) ends the window without a question:
    // nobody is there to answer it.
    if (!event.CanVeto()) {
        Destroy();
        return;
    }
    switch (closeMode) {
    case CloseMode::AskFirst: {
        if (AskYesNo(this, Translate("Do you really want to quit the installer?"),
                     Translate("Warning")) != wxID_YES) {
            event.Veto();
            return;
        }
        Destroy();
        return;
    }
    case CloseMode::CloseAtOnce:
        Destroy();
        return;
    case CloseMode::Refuse:
        event.Veto();
        return;
    }
}

void MainWindow::OnSetupError(wxCommandEvent& event) {
    wxMessageDialog error(this, event.GetString(), Translate("Error"), wxOK | wxICON_ERROR);
    error.ShowModal();
    closeMode = CloseMode::CloseAtOnce;
    Close();
}
