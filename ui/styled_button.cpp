/*
 * Implements a button that paints itself and turns mouse, keyboard and accessibility input into
 * one kind of click. The mouse handlers keep two facts, whether the pointer is over the button and
 * whether a press is under way, and derive from them the state that selects the colours. Each
 * change of state asks for a repaint, and Paint reads the state through BodyColour and
 * LabelColour. All the input paths end in Click, which sends an ordinary button event, so users of
 * the class bind to it as to any wxButton.
 */
#include "ui/styled_button.h"

#include <wx/dcscreen.h>
#include <wx/graphics.h>

#include "ui/accessibility.h"
#include "ui/focus_refresh.h"
#include "ui/native_control.h"

StyledButton::StyledButton(wxWindow* parent, const wxString& label)
    : wxButton(parent, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
               "button") {
    // None of these lets the event reach the native button.
    Bind(wxEVT_ENTER_WINDOW, &StyledButton::OnEnter, this);
    Bind(wxEVT_LEAVE_WINDOW, &StyledButton::OnLeave, this);
    Bind(wxEVT_LEFT_DOWN, &StyledButton::OnPress, this);
    Bind(wxEVT_LEFT_UP, &StyledButton::OnRelease, this);
    // The second press of a double click arrives as this event instead of a left-down, so it
    // clicks at once without showing the Pressed state.
    Bind(wxEVT_LEFT_DCLICK, &StyledButton::OnRelease, this);
    // wxWidgets requires a window that captures the mouse to handle the loss of the capture.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &StyledButton::OnCaptureLost, this);
    Bind(wxEVT_KEY_DOWN, &StyledButton::OnKeyDown, this);
    // Paint draws the focus outline from HasFocus, so gaining or losing the focus needs a repaint.
    RefreshOnFocusChange(this);
    SetOwnPainting(this, [this](wxDC& dc, wxGraphicsContext& gc) { Paint(dc, gc); });
    AttachAccessible(this,
                     AccessibleTraits(AccessibleRole::PushButton).Action([this] { Click(); }));
}

StyledButton::~StyledButton() = default;

void StyledButton::SetStyle(const ButtonStyle& newStyle) {
    style = newStyle;
    SetBackgroundColour(style.button);
    SetForegroundColour(style.label);
}

void StyledButton::SetWidthRule(int newMinWidth, int newInset) {
    minWidth = newMinWidth;
    inset = newInset;
    // The best size is cached and depends on both values; without this, layouts would keep using
    // the old width.
    InvalidateBestSize();
}

void StyledButton::SetCornerRadius(int radius) {
    cornerRadius = radius;
}

wxColour StyledButton::BodyColour() const {
    switch (state) {
    case ButtonState::Pressed:
        return style.buttonPress;
    case ButtonState::Hover:
        return style.buttonHover;
    case ButtonState::Normal:
        break;
    }
    return style.button;
}

wxColour StyledButton::LabelColour() const {
    switch (state) {
    case ButtonState::Pressed:
        return style.labelPress;
    case ButtonState::Hover:
        return style.labelHover;
    case ButtonState::Normal:
        break;
    }
    return style.label;
}

wxSize StyledButton::DoGetBestSize() const {
    wxScreenDC dc;
    dc.SetFont(GetFont());
    const int textWidth = dc.GetTextExtent(GetLabelText()).GetWidth();
    // The inset is not part of the comparison. With a minimum of 180 and an inset of 20 at 96 DPI,
    // a text 100 wide gives 180 and a text 200 wide gives 240.
    const int width =
        textWidth < FromDIP(minWidth) ? FromDIP(minWidth) : textWidth + FromDIP(2 * inset);
    // The height is left to the size hints.
    return wxSize(width, wxDefaultCoord);
}

void StyledButton::OnEnter(wxMouseEvent&) {
    hovered = true;
    state = ButtonState::Hover;
    Refresh();
}

void StyledButton::OnLeave(wxMouseEvent&) {
    hovered = false;
    // A press dragged off the button keeps its Pressed look, because the button is still held
    // down; OnRelease then sees that the pointer is outside and does not click.
    state = pressed ? ButtonState::Pressed : ButtonState::Normal;
    Refresh();
}

void StyledButton::OnPress(wxMouseEvent&) {
    // Holding the pointer lets the release reach this button even when it happens elsewhere;
    // OnRelease gives it back.
    HoldPointer(this);
    pressed = true;
    state = ButtonState::Pressed;
    Refresh();
}

void StyledButton::OnRelease(wxMouseEvent&) {
    // Given back before the click, so that a handler that opens a dialog does not run with the
    // pointer still held.
    ReleasePointer(this);
    pressed = false;
    state = hovered ? ButtonState::Hover : ButtonState::Normal;
    Refresh();
    // A release over the button clicks, wherever the press began.
    if (hovered) {
        Click();
    }
}

void StyledButton::OnCaptureLost(wxMouseCaptureLostEvent&) {
    // Another window took the pointer: the press is over without a click.
    pressed = false;
    state = hovered ? ButtonState::Hover : ButtonState::Normal;
    Refresh();
}

void StyledButton::OnKeyDown(wxKeyEvent& event) {
    switch (event.GetKeyCode()) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
    case WXK_SPACE:
    case WXK_NUMPAD_SPACE:
        // Handled here so that the native button does not click a second time.
        Click();
        return;
    default:
        // Other keys, such as Tab, go on to the default handling; otherwise the focus could not
        // leave the button by keyboard.
        event.Skip();
    }
}

void StyledButton::Click() {
    wxCommandEvent click(wxEVT_BUTTON, 0);
    // The event's identifier is 0, so handlers tell the sender by this object.
    click.SetEventObject(this);
    click.ResumePropagation(wxEVENT_PROPAGATE_MAX);
    ProcessWindowEvent(click);
}

void StyledButton::Paint(wxDC& dc, wxGraphicsContext& gc) {
    const wxSize size = GetClientSize();
    const int w = size.GetWidth();
    const int h = size.GetHeight();
    const double radius = FromDIP(cornerRadius);
    // The rounded body leaves the corners uncovered; filling the rectangle with the parent's
    // colour first makes them blend in.
    if (const wxWindow* parent = GetParent()) {
        dc.SetBrush(wxBrush(parent->GetBackgroundColour()));
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.DrawRectangle(0, 0, w, h);
    }
    dc.SetBrush(wxBrush(BodyColour()));
    // In High Contrast the body, in the button face colour, has a border in the label's.
    dc.SetPen(InHighContrast() ? wxPen(LabelColour(), 1)
                               : wxPen(BodyColour(), 0, wxPENSTYLE_TRANSPARENT));
    dc.DrawRoundedRectangle(0, 0, w, h, radius);

    const wxString text = GetLabelText();
    gc.SetFont(GetFont(), LabelColour());
    double textWidth = 0;
    double textHeight = 0;
    gc.GetTextExtent(text, &textWidth, &textHeight);
    // Centred both ways: a text 100 wide in a button 180 wide starts at 40.
    gc.DrawText(text, (w - textWidth) / 2, (h - textHeight) / 2);

    if (HasFocus()) {
        // The keyboard focus: a thin outline in the label colour, inside the body.
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.SetPen(wxPen(LabelColour(), 1, wxPENSTYLE_DOT));
        // The inset is taken off on both sides, so at 96 DPI a button of 180 by 48 gets an outline
        // of 174 by 42.
        const int focusInset = FromDIP(3);
        dc.DrawRoundedRectangle(focusInset, focusInset, w - 2 * focusInset, h - 2 * focusInset,
                                radius);
    }
}

StyledButton* CreatePrimaryButton(wxWindow* parent, const wxString& label) {
    auto* button = new StyledButton(parent, label);
    // Equal minimum and maximum heights fix the height, while the width is left to DoGetBestSize.
    button->SetSizeHints(wxDefaultCoord, button->FromDIP(48), wxDefaultCoord, button->FromDIP(48));
    button->SetWidthRule(180, 20);
    button->SetFont(Font15Medium);
    button->SetCornerRadius(2);
    button->SetStyle(PrimaryButtonStyle);
    return button;
}
