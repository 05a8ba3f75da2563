#include "ui/links.h"

#include <utility>

#include <wx/hyperlink.h>
// After the general header, which it needs.
#include <wx/generic/hyperlink.h>

#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/translation.h>
#include <wx/utils.h>

#include "i18n/label_registry.h"
#include "ui/theme.h"

wxPanel* CreateBottomBar(wxWindow* screen) {
    auto* bar = new wxPanel(screen, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                            wxTAB_TRAVERSAL | wxNO_BORDER, "panel");
    bar->SetSizeHints(wxDefaultCoord, 80);
    bar->SetBackgroundColour(BlueGrey50);
    return bar;
}

namespace {

wxGenericHyperlinkCtrl* CreateLinkControl(wxWindow* parent, const wxString& id,
                                          const wxColour& colour, const wxFont& font) {
    auto* link = new wxGenericHyperlinkCtrl(parent, wxID_ANY, wxGetTranslation(id), wxEmptyString,
                                            wxDefaultPosition, wxDefaultSize, wxHL_DEFAULT_STYLE,
                                            "hyperlink");
    link->SetNormalColour(colour);
    link->SetHoverColour(BlueGrey300);
    link->SetVisitedColour(colour);
    link->SetFont(font);
    LabelRegistry::AddLabel(link, id);
    return link;
}

} // namespace

wxBoxSizer* CreateBackLink(wxWindow* parent, std::function<void()> action) {
    auto* arrow = new wxStaticBitmap(parent, wxID_ANY, GetImage("BackArrow"), wxDefaultPosition,
                                     wxDefaultSize, 0, "staticBitmap");
    auto* link = CreateLinkControl(parent, "Back", BlueGrey500, Font11BoldUnderlined);
    link->Bind(wxEVT_LEFT_UP, [action](wxMouseEvent&) {
        const auto copy = action;
        if (copy) {
            copy();
        }
    });
    // The keyboard (Space on the focused link) arrives as the link's own event.
    link->Bind(wxEVT_HYPERLINK, [action = std::move(action)](wxHyperlinkEvent&) {
        const auto copy = action;
        if (copy) {
            copy();
        }
    });
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(arrow, 0, wxALIGN_CENTER_VERTICAL, 0);
    sizer->AddSpacer(6);
    sizer->Add(link, 0, wxALIGN_CENTER_VERTICAL, 0);
    return sizer;
}

namespace {

BrowserOpener& CurrentOpener() {
    static BrowserOpener opener = [](const std::wstring& url) { wxLaunchDefaultBrowser(url); };
    return opener;
}

} // namespace

BrowserOpener SetBrowserOpener(BrowserOpener opener) {
    return std::exchange(CurrentOpener(), std::move(opener));
}

void OpenInBrowser(const std::wstring& url) {
    if (CurrentOpener()) {
        CurrentOpener()(url);
    }
}

bool IsWebAddress(const std::wstring& url) {
    const wxString lower = wxString(url).Lower();
    return lower.StartsWith("https://") || lower.StartsWith("http://");
}

wxGenericHyperlinkCtrl* CreateTextLink(wxWindow* parent, const Link& link) {
    if (link.url.empty()) {
        return nullptr;
    }
    const std::wstring& shown = link.text.empty() ? link.url : link.text;
    auto* control = CreateLinkControl(parent, shown, BlueGrey800, Font10RegularUnderlined);
    const auto open = [url = link.url] {
        // The address may come from the command line: only a web address goes to the browser,
        // never a file or program path.
        if (IsWebAddress(url) && CurrentOpener()) {
            CurrentOpener()(url);
        }
    };
    control->Bind(wxEVT_LEFT_UP, [open](wxMouseEvent&) { open(); });
    control->Bind(wxEVT_HYPERLINK, [open](wxHyperlinkEvent&) { open(); });
    return control;
}
