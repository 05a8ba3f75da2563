/*
 * Draws the strip at the top of the main window, by which the user drags, minimises and closes it.
 * The constructor builds the controls once; after that ApplyMode decides which are visible and on
 * what background, and SetMode calls it when the mode changes. A drag runs from press through
 * moves to release across three handlers, which share dragStart and dragging and rely on the mouse
 * capture. Presses on the logo and the labels climb to the same handlers.
 */
#include "ui/window_header.h"

#include <utility>

#include <wx/bmpbuttn.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include "i18n/label_registry.h"
#include "i18n/translate_manager.h"
#include "ui/accessibility.h"
#include "ui/invoke_action.h"
#include "ui/lang_selector.h"
#include "ui/screen_parts.h"
#include "ui/theme.h"

// wxWidgets does not hand mouse events to parent windows by itself. Skip leaves the event
// unhandled here, and ResumePropagation lets it climb until a handler takes it without skipping,
// as those of WindowHeader do.
void MakeDragThrough(wxWindow* control) {
    const auto passOn = [](wxMouseEvent& event) {
        event.Skip();
        event.ResumePropagation(wxEVENT_PROPAGATE_MAX);
    };
    control->Bind(wxEVT_LEFT_DOWN, passOn);
    control->Bind(wxEVT_LEFT_UP, passOn);
    control->Bind(wxEVT_MOTION, passOn);
}

wxStaticText* CreateHeaderLabel(const wxString& text, wxWindow* parent, const wxColour& colour,
                                const wxFont& font) {
    wxStaticText* label = CreateLabel(parent, text, font, colour);
    MakeDragThrough(label);
    return label;
}

wxBitmapButton* CreateImageButton(wxWindow* parent, const wxString& imageName,
                                  const wxString& nameId, std::function<void()> action) {
    auto* button = new wxBitmapButton(parent, wxID_ANY, GetImages(imageName), wxDefaultPosition,
                                      parent->FromDIP(wxSize(32, 32)), wxBORDER_NONE,
                                      wxDefaultValidator, "button");
    // Copies action, because the accessible action below moves the parameter away; moving it here
    // already would leave that one empty.
    button->Bind(wxEVT_BUTTON, [action](wxCommandEvent&) { InvokeAction(action); });
    // The picture alone says nothing to a screen reader.
    AttachAccessible(button, AccessibleTraits(AccessibleRole::PushButton)
                                 .Name([nameId] { return Translate(nameId); })
                                 .Action([action = std::move(action)] { InvokeAction(action); }));
    return button;
}

// The parameters are empty once the members have taken them over, so the body hands the members to
// the buttons.
MainWindowButtons::MainWindowButtons(wxWindow* parent, std::function<void()> onClose,
                                     std::function<void()> onMinimise)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER,
              "panel"),
      closeAction(std::move(onClose)), minimiseAction(std::move(onMinimise)) {
    // Made in the order they stand, which is the order of Tab and of a screen reader's walk.
    minimiseButton = CreateImageButton(this, "MinimizeBtn", "Minimize", minimiseAction);
    closeButton = CreateImageButton(this, "CloseBtn", "Close", closeAction);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(minimiseButton, 0, 0, 0);
    sizer->Add(closeButton, 0, 0, 0);
    SetSizer(sizer);
}

MainWindowButtons::~MainWindowButtons() = default;

void MainWindowButtons::SetButtonsBackground(const wxColour& colour) {
    closeButton->SetBackgroundColour(colour);
    minimiseButton->SetBackgroundColour(colour);
}

// The base class is scaled through window because this panel has no window of its own until the
// base constructor has run. At 150 % the height of 80 becomes 120; wxDefaultCoord stays as it is.
WindowHeader::WindowHeader(wxWindow* window, const ProductTexts& texts,
                           std::shared_ptr<TranslateManager> translations)
    : wxPanel(window, wxID_ANY, wxDefaultPosition, window->FromDIP(wxSize(wxDefaultCoord, 80)),
              wxTAB_TRAVERSAL | wxNO_BORDER, "panel"),
      mainWindow(window) {
    // Without a minimum, a surrounding sizer could take the height from the controls inside. The
    // width is left open, so it still follows them.
    SetMinSize(FromDIP(wxSize(wxDefaultCoord, 80)));
    Bind(wxEVT_LEFT_DOWN, &WindowHeader::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &WindowHeader::OnLeftUp, this);
    Bind(wxEVT_MOTION, &WindowHeader::OnMotion, this);
    // Another program took the pointer: the drag is over, also if the capture comes back.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { dragging = false; });

    logo = new wxStaticBitmap(this, wxID_ANY, GetImages("ProductLogoMini"), wxDefaultPosition,
                              wxDefaultSize, 0, "staticBitmap");
    MakeDragThrough(logo);
    nameLabel = CreateHeaderLabel(texts.displayName, this, BlueGrey700, Font20Bold);
    thesisLabel = CreateHeaderLabel(Translate(texts.thesis), this, BlueGrey400, Font13Medium);
    LabelRegistry::AddLabel(thesisLabel, texts.thesis);

    languageControl = new LangSelector(this, std::move(translations));
    languageControl->SetBackgroundColour(BlueGrey50);
    languageControl->SetForegroundColour(BlueGrey700);
    languageControl->SetFont(Font10Bold);
    languageControl->SetMinSize(FromDIP(wxSize(160, 32)));

    // Close() sends a close event that a handler can veto, so this button asks for the close and
    // does not force it.
    windowButtons = new MainWindowButtons(
        this, [window] { window->Close(); },
        [window] {
            // Iconize belongs to top-level windows; for another kind of window the cast gives null
            // and the click does nothing.
            if (auto* frame = dynamic_cast<wxTopLevelWindow*>(window)) {
                frame->Iconize();
            }
        });

    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->AddSpacer(FromDIP(16));
    sizer->Add(logo, 0, wxALIGN_CENTER_VERTICAL, 0);
    sizer->AddSpacer(FromDIP(6));
    sizer->Add(nameLabel, 0, wxALIGN_CENTER_VERTICAL, 0);
    sizer->AddSpacer(FromDIP(12));
    sizer->Add(thesisLabel, 0, wxALIGN_CENTER_VERTICAL, 0);
    // Takes up the spare width, which pushes the language control and the window buttons to the
    // right edge.
    sizer->AddStretchSpacer(1);
    sizer->Add(languageControl, 0, wxALIGN_TOP, 0);
    sizer->AddSpacer(FromDIP(10));
    sizer->Add(windowButtons, 0, wxALIGN_TOP, 0);
    sizer->AddSpacer(0);
    SetSizer(sizer);

    // Comes last, since ApplyMode uses the controls made above without checking for null.
    ApplyMode(HeaderMode::Welcome);
}

WindowHeader::~WindowHeader() = default;

void WindowHeader::SetMode(HeaderMode newMode) {
    if (newMode == mode) {
        return;
    }
    ApplyMode(newMode);
}

void WindowHeader::ApplyMode(HeaderMode newMode) {
    mode = newMode;
    const bool branded = mode == HeaderMode::Branded || mode == HeaderMode::Busy;
    logo->Show(branded);
    nameLabel->Show(branded);
    thesisLabel->Show(branded);
    languageControl->Show(mode == HeaderMode::Welcome);
    windowButtons->Show(mode != HeaderMode::Busy);
    const wxColour background = ThemeColour(branded ? BlueGrey50 : White, ColourUse::Background);
    // Compares colours, not modes: going from Branded to Busy keeps the colour and skips this,
    // while new theme colours under an unchanged mode get through.
    if (GetBackgroundColour() != background) {
        SetBackgroundColour(background);
        windowButtons->SetButtonsBackground(GetBackgroundColour());
    }
    // Showing or hiding a control does not move its neighbours; the sizer has to run again to
    // close or open the gaps.
    Layout();
    Refresh();
}

void WindowHeader::OnLeftDown(wxMouseEvent&) {
    // With the capture, moves and the release reach this panel even when the pointer is outside it
    // or the press began on a label. The check keeps it to one capture, matching the one release
    // in OnLeftUp.
    if (!HasCapture()) {
        CaptureMouse();
    }
    // The pointer's place on the screen, not the event's place in the window: the window moves
    // under the pointer while it is dragged, and Windows reports a move of its own after each
    // move of the window, in coordinates of the window's new place.
    dragStart = wxGetMousePosition();
    dragging = true;
}

void WindowHeader::OnLeftUp(wxMouseEvent&) {
    // The last move can come with the release alone (the system merges moves): the window
    // ends where the pointer let go.
    if (dragging && HasCapture()) {
        // Covers the way since the last handled move: with dragStart at (500, 300) and a release
        // at (504, 301), the window goes 4 right and 1 down.
        const wxPoint pointer = wxGetMousePosition();
        mainWindow->Move(mainWindow->GetPosition() + (pointer - dragStart));
    }
    // Cleared also when the capture is already gone. ReleaseMouse, in contrast, may be called only
    // while this panel holds the capture.
    dragging = false;
    if (HasCapture()) {
        ReleaseMouse();
    }
}

// A move counts only after a press on the header, with a button still down and the capture held;
// plain hovering ends here.
void WindowHeader::OnMotion(wxMouseEvent& event) {
    if (!dragging || !event.Dragging() || !HasCapture()) {
        return;
    }
    const wxPoint pointer = wxGetMousePosition();
    const wxPoint delta = pointer - dragStart;
    // Each step is measured from the one before. From (100, 100) to (110, 105) the delta is (10,
    // 5), and a window at (400, 200) goes to (410, 205). The move that Windows then reports finds
    // the pointer at dragStart and adds (0, 0).
    dragStart = pointer;
    mainWindow->Move(mainWindow->GetPosition() + delta);
}
