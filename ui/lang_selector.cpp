/*
 * Offers the languages of a TranslateManager in a choice control that paints itself. The
 * constructor fills the list once, and a selection goes back to the manager as a list index. Paint
 * draws the background, the arrow, the focus frame and the text in that order; the focus handlers
 * request the repaint that shows or removes the frame.
 */
#include "ui/lang_selector.h"

#include <utility>

#include <wx/dc.h>

#include "i18n/translate_manager.h"
#include "ui/accessibility.h"
#include "ui/focus_refresh.h"
#include "ui/native_control.h"
#include "ui/theme.h"

LangSelector::LangSelector(wxWindow* parent, std::shared_ptr<TranslateManager> translateManager)
    : wxChoice(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0,
               wxDefaultValidator, "choice"),
      translations(std::move(translateManager)) {
    // The entries must keep this order, because the handler below passes the list index straight
    // to SelectLanguage.
    const auto [names, selected] = translations->LanguageChoices();
    for (const auto& name : names) {
        // The blanks indent the text; the accessible value strips them again.
        Append("  " + wxString(name));
    }
    // Sends no event, so SelectLanguage is not called during construction.
    SetSelection(static_cast<int>(selected));
    Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) {
        // A negative index means no selection; cast to size_t it would become a huge one.
        if (event.GetSelection() >= 0) {
            translations->SelectLanguage(static_cast<std::size_t>(event.GetSelection()));
        }
    });
    RefreshOnFocusChange(this);
    SetOwnPainting(this, [this](wxDC& dc, wxGraphicsContext&) { Paint(dc); });
    dropArrow = GetImages("DropArrow");
    AttachAccessible(this,
                     AccessibleTraits(AccessibleRole::ComboBox)
                         .Name([] { return Translate("Language"); })
                         .Value([this] { return GetStringSelection().Strip(wxString::both); }));
}

LangSelector::~LangSelector() = default;

void LangSelector::Paint(wxDC& dc) {
    const wxSize size = GetClientSize();
    const int w = size.GetWidth();
    const int h = size.GetHeight();
    dc.SetBrush(wxBrush(GetBackgroundColour()));
    // A transparent pen keeps the rectangle free of an outline.
    dc.SetPen(wxPen(GetBackgroundColour(), 0, wxPENSTYLE_TRANSPARENT));
    dc.DrawRectangle(0, 0, w, h);
    if (InHighContrast()) {
        // The arrow drawn in the text's colour: the image's own colour is the palette's.
        dc.SetPen(wxPen(GetForegroundColour(), FromDIP(2)));
        // A downward chevron: at 96 DPI, 100 by 20 gives (78, 8), (83, 13), (88, 8).
        const wxPoint arrow[] = {{w - FromDIP(22), h / 2 - FromDIP(2)},
                                 {w - FromDIP(17), h / 2 + FromDIP(3)},
                                 {w - FromDIP(12), h / 2 - FromDIP(2)}};
        dc.DrawLines(3, arrow);
    } else if (dropArrow.IsOk()) {
        dc.DrawBitmap(dropArrow.GetBitmapFor(this), w - FromDIP(24), h / 2 - FromDIP(4), true);
    }
    if (HasFocus()) {
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.SetPen(wxPen(ThemeColour(BlueGrey500, ColourUse::Line), 1, wxPENSTYLE_DOT));
        // Inset by one pixel on each side.
        dc.DrawRectangle(1, 1, w - 2, h - 2);
    }
    dc.SetTextForeground(GetForegroundColour());
    dc.SetFont(GetFont());
    // The final -1 means that no character is underlined as an accelerator.
    dc.DrawLabel(GetStringSelection(), wxNullBitmap, wxRect(FromDIP(2), 0, w, h),
                 wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL, -1);
}
