#include "ui/main_window.h"

#include <algorithm>
#include <utility>

#include <wx/display.h>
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
    : wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
              wxCLIP_CHILDREN | wxMINIMIZE_BOX | wxCLOSE_BOX | wxBORDER_NONE, "frame") {
    // 800 × 600 pixels at 96 DPI, scaled with the display (the frame has no border). Windows
    // scales it again when the window moves to a display of another scale.
    SetSize(FromDIP(wxSize(800, 600)));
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

void MainWindow::CentreOnWorkArea() {
    const int index = wxDisplay::GetFromWindow(this);
    const wxRect area =
        wxDisplay(index == wxNOT_FOUND ? 0U : static_cast<unsigned>(index)).GetClientArea();
    const wxSize size = GetSize();
    // Larger than the work area (a small screen at a large scale): the top left corner stays
    // inside it, so that the header, which moves the window, can be reached.
    const int x = area.x + std::max(0, (area.width - size.x) / 2);
    const int y = area.y + std::max(0, (area.height - size.y) / 2);
    Move(x, y);
}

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
