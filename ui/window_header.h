#pragma once

#include <functional>
#include <memory>

#include <wx/panel.h>

#include "config/config.h"
#include "ui/window_modes.h"

class LangSelector;
class TranslateManager;
class wxBitmapButton;
class wxStaticBitmap;
class wxStaticText;

/// The minimise and close buttons of the header, minimise on the left.
class MainWindowButtons : public wxPanel {
public:
    MainWindowButtons(wxWindow* parent, std::function<void()> onClose,
                      std::function<void()> onMinimise);
    ~MainWindowButtons() override;

    /// Lets both buttons blend into the header's background.
    void SetButtonsBackground(const wxColour& colour);

    wxBitmapButton* GetCloseButton() const { return closeButton; }
    wxBitmapButton* GetMinimiseButton() const { return minimiseButton; }

private:
    std::function<void()> closeAction;
    std::function<void()> minimiseAction;
    wxBitmapButton* closeButton = nullptr;
    wxBitmapButton* minimiseButton = nullptr;
};

/// The program's own title bar, 80 pixels high: small logo, product name and tag line, the
/// language control and the window buttons, shown by HeaderMode. Dragging it (also from the
/// logo and the labels) moves the main window.
class WindowHeader : public wxPanel {
public:
    WindowHeader(wxWindow* window, const ProductTexts& texts,
                 std::shared_ptr<TranslateManager> translations);
    ~WindowHeader() override;

    /// Shows what mode asks for; nothing happens when mode is already current.
    void SetMode(HeaderMode newMode);
    HeaderMode GetMode() const { return mode; }
    /// Takes the background of the mode again, in the theme's colours now in use.
    void RefreshColours() { ApplyMode(mode); }

    wxStaticBitmap* GetLogo() const { return logo; }
    wxStaticText* GetNameLabel() const { return nameLabel; }
    wxStaticText* GetThesisLabel() const { return thesisLabel; }
    LangSelector* GetLanguageControl() const { return languageControl; }
    MainWindowButtons* GetWindowButtons() const { return windowButtons; }

private:
    void ApplyMode(HeaderMode newMode);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);

    wxWindow* mainWindow;
    wxStaticBitmap* logo = nullptr;
    wxStaticText* nameLabel = nullptr;
    wxStaticText* thesisLabel = nullptr;
    LangSelector* languageControl = nullptr;
    MainWindowButtons* windowButtons = nullptr;
    wxPoint dragStart{0, 0};
    bool dragging = false;
    HeaderMode mode = HeaderMode::Plain;
};

/// A static text in colour and font that lets mouse presses through to its parents.
wxStaticText* CreateHeaderLabel(const wxString& text, wxWindow* parent, const wxColour& colour,
                                const wxFont& font);

/// Passes the control's left button and motion events on to its parents as well, so that a
/// press on it drags the window.
void MakeDragThrough(wxWindow* control);

/// A borderless 32 × 32 button showing the named image, read out by screen readers as the
/// translation of nameId; a click invokes a copy of action.
wxBitmapButton* CreateImageButton(wxWindow* parent, const wxString& imageName,
                                  const wxString& nameId, std::function<void()> action);
