#pragma once

#include <functional>

#include <wx/string.h>

class StyledButton;
class wxColour;
class wxFont;
class wxPanel;
class wxSizer;
class wxStaticBitmap;
class wxStaticText;
class wxWindow;

/// The small builders the screens share.

/// A borderless panel in background through which Tab moves to its children.
wxPanel* CreatePanel(wxWindow* parent, const wxColour& background);

/// A static text in font and colour.
wxStaticText* CreateLabel(wxWindow* parent, const wxString& text, const wxFont& font,
                          const wxColour& colour, long style = 0);

/// A static text showing the translation of id, registered so that a language switch
/// translates it again.
wxStaticText* CreateTranslatedLabel(wxWindow* parent, const wxString& id, const wxFont& font,
                                    const wxColour& colour);

/// A WrappedLabel showing the translation of id wrapped to width, registered likewise (it
/// re-wraps the new text itself).
wxStaticText* CreateWrappedLabel(wxWindow* parent, const wxString& id, const wxFont& font,
                                 const wxColour& colour, int width, long style = 0);

/// Asks message under caption with exactly two buttons, Yes and No, labelled in the window's
/// language (a plain message box takes the system's, which may differ). wxID_YES only for Yes;
/// every other answer (No, Escape, the box closed) is wxID_NO.
int AskYesNo(wxWindow* parent, const wxString& message, const wxString& caption);

/// The product's logo.
wxStaticBitmap* CreateLogo(wxWindow* parent);

/// A primary button showing the translation of id (registered like a label); a click calls
/// action. Screens pass a callable that reads their action member when it runs,
/// [this] { InvokeAction(primaryAction); }: the managers assign the actions after the screens
/// are built, so a copy taken now would be empty.
StyledButton* CreateActionButton(wxWindow* parent, const wxString& id,
                                 std::function<void()> action);

/// The footer of a screen: a BlueGrey50 panel at least 80 pixels high; the caller fills it.
wxPanel* CreateBottomBar(wxWindow* screen);

/// Adds item to sizer, centred horizontally.
void AddCentred(wxSizer* sizer, wxWindow* item);

/// Puts column into a horizontal sizer, centred vertically and taking the width, as panel's
/// sizer.
void SetColumn(wxPanel* panel, wxSizer* column);
