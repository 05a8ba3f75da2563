#pragma once

#include <wx/button.h>

#include "ui/theme.h"

class wxGraphicsContext;

/// What a StyledButton shows: at rest, under the pointer, or held down.
enum class ButtonState : int {
    Normal = 0,
    Hover = 1,
    Pressed = 2,
};

/// A flat, rounded button painted in a ButtonStyle. The mouse handling is the program's own: a
/// click is delivered whenever the left button is released over it (also after a press that
/// began elsewhere) and for a double click. Enter and Space click it once when it has focus.
class StyledButton : public wxButton {
public:
    StyledButton(wxWindow* parent, const wxString& label);
    ~StyledButton() override;

    /// Copies the six colours; the window's colours become the body and label colours.
    void SetStyle(const ButtonStyle& newStyle);
    /// Labels narrower than minWidth give a button of minWidth; wider ones get inset on each
    /// side. Like the corner radius, in pixels at 96 DPI, scaled with the window.
    void SetWidthRule(int newMinWidth, int newInset);
    void SetCornerRadius(int radius);

    ButtonState GetState() const { return state; }
    const ButtonStyle& GetStyle() const { return style; }
    /// The body and label colours of the current state.
    wxColour BodyColour() const;
    wxColour LabelColour() const;

protected:
    wxSize DoGetBestSize() const override;

private:
    void OnEnter(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    void OnPress(wxMouseEvent& event);
    void OnRelease(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void Paint(wxDC& dc, wxGraphicsContext& gc);
    /// Delivers one click: a button event with identifier 0, handled before this returns.
    void Click();

    ButtonState state = ButtonState::Normal;
    bool hovered = false;
    bool pressed = false;
    int minWidth = 0;
    int inset = 0;
    ButtonStyle style;
    int cornerRadius = 0;
};

/// The standard button of every screen: 48 pixels high, at least 180 wide (long labels get 20
/// on each side), Font15Medium, corner radius 2, PrimaryButtonStyle.
StyledButton* CreatePrimaryButton(wxWindow* parent, const wxString& label);
