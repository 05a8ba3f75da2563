/*
 * Builds the panels, labels, buttons and questions that the pages have in common. Translated
 * controls are made in two steps: the text is translated for the first display, then the control
 * is registered under the untranslated id so that a language switch can look it up again. The
 * created controls belong to the parent window passed in, which destroys them with itself.
 */
#include "ui/screen_parts.h"

#include <utility>

#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "i18n/label_registry.h"
#include "i18n/translate_manager.h"
#include "ui/invoke_action.h"
#include "ui/styled_button.h"
#include "ui/theme.h"
#include "ui/wrapped_label.h"

wxPanel* CreatePanel(wxWindow* parent, const wxColour& background) {
    auto* panel = new wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                              wxTAB_TRAVERSAL | wxNO_BORDER, "panel");
    panel->SetBackgroundColour(background);
    return panel;
}

wxStaticText* CreateLabel(wxWindow* parent, const wxString& text, const wxFont& font,
                          const wxColour& colour, long style) {
    auto* label = new wxStaticText(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, style,
                                   "staticText");
    label->SetFont(font);
    label->SetForegroundColour(colour);
    return label;
}

wxStaticText* CreateTranslatedLabel(wxWindow* parent, const wxString& id, const wxFont& font,
                                    const wxColour& colour) {
    wxStaticText* label = CreateLabel(parent, Translate(id), font, colour);
    LabelRegistry::AddLabel(label, id);
    return label;
}

wxStaticText* CreateWrappedLabel(wxWindow* parent, const wxString& id, const wxFont& font,
                                 const wxColour& colour, int width, long style) {
    auto* label = new WrappedLabel(parent, Translate(id), font, colour, width, style);
    LabelRegistry::AddLabel(label, id);
    return label;
}

wxStaticBitmap* CreateLogo(wxWindow* parent) {
    // The bundle carries the available sizes of the logo, so the control can choose one that fits
    // the display scaling.
    return new wxStaticBitmap(parent, wxID_ANY, GetImages("ProductLogo"), wxDefaultPosition,
                              wxDefaultSize, 0, "staticBitmap");
}

StyledButton* CreateActionButton(wxWindow* parent, const wxString& id,
                                 std::function<void()> action) {
    StyledButton* button = CreatePrimaryButton(parent, Translate(id));
    LabelRegistry::AddLabel(button, id);
    // The handler does not skip the event, so a click handled here does not travel on to the
    // parent windows.
    button->Bind(wxEVT_BUTTON,
                 [action = std::move(action)](wxCommandEvent&) { InvokeAction(action); });
    return button;
}

wxPanel* CreateBottomBar(wxWindow* screen) {
    wxPanel* bar = CreatePanel(screen, BlueGrey50);
    // Sets a minimum height and leaves the width free. FromDIP scales it with the display: 80
    // becomes 120 at 150%.
    bar->SetSizeHints(wxDefaultCoord, bar->FromDIP(80));
    return bar;
}

void AddCentred(wxSizer* sizer, wxWindow* item) {
    // The flag works across the sizer's direction, so the sizer has to be a vertical one.
    sizer->Add(item, 0, wxALIGN_CENTER_HORIZONTAL, 0);
}

void SetColumn(wxPanel* panel, wxSizer* column) {
    // A horizontal sizer can centre its item vertically, which is why the column gets this extra
    // row; proportion 1 gives it the full width.
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(column, 1, wxALIGN_CENTER_VERTICAL, 0);
    panel->SetSizer(row);
}

int AskYesNo(wxWindow* parent, const wxString& message, const wxString& caption) {
    wxMessageDialog question(parent, message, caption, wxYES_NO);
    // ShowModal, called next, blocks the caller but keeps handling events, so queued calls can
    // still run while the question is open.
    question.SetYesNoLabels(Translate("Yes"), Translate("No"));
    // Escape and the box's close button answer Cancel on some platforms: neither is a yes.
    return question.ShowModal() == wxID_YES ? wxID_YES : wxID_NO;
}
