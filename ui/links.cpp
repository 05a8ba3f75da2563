/*
 * Builds the clickable text links and hands addresses to the browser. CreateBackLink and
 * CreateTextLink both go through CreateActionLink, so they share its translation, colours and
 * click handling. A text link's click passes IsWebAddress and then OpenInBrowser, which calls the
 * one opener kept for the whole program.
 */
#include "ui/links.h"

#include <utility>

#include <wx/hyperlink.h>
// After the general header, which it needs.
#include <wx/generic/hyperlink.h>

#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/utils.h>

#include "i18n/label_registry.h"
#include "i18n/translate_manager.h"
#include "ui/accessibility.h"
#include "ui/invoke_action.h"
#include "ui/theme.h"

wxGenericHyperlinkCtrl* CreateActionLink(wxWindow* parent, const wxString& id,
                                         const wxColour& colour, const wxFont& font,
                                         std::function<void()> action) {
    auto* link = new wxGenericHyperlinkCtrl(parent, wxID_ANY, Translate(id), wxEmptyString,
                                            wxDefaultPosition, wxDefaultSize, wxHL_DEFAULT_STYLE,
                                            "hyperlink");
    link->SetNormalColour(colour);
    link->SetHoverColour(BlueGrey300);
    link->SetVisitedColour(colour);
    link->SetFont(font);
    LabelRegistry::AddLabel(link, id);
    // The release is handled here, so the link sends no event of its own for it and a click
    // runs action once.
    AttachAccessible(
        link, AccessibleTraits(AccessibleRole::Link).Action([action] { InvokeAction(action); }));
    // The accessible action above holds its own copy, so action may be moved from only here, once
    // that copy is made. Each Bind below copies invoke in turn.
    const auto invoke = [action = std::move(action)](wxEvent&) { InvokeAction(action); };
    link->Bind(wxEVT_LEFT_UP, invoke);
    link->Bind(wxEVT_HYPERLINK, invoke);
    return link;
}

wxBoxSizer* CreateBackLink(wxWindow* parent, std::function<void()> action) {
    auto* arrow = new wxStaticBitmap(parent, wxID_ANY, GetImages("BackArrow"), wxDefaultPosition,
                                     wxDefaultSize, 0, "staticBitmap");
    auto* link =
        CreateActionLink(parent, "Back", BlueGrey500, Font11BoldUnderlined, std::move(action));
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(arrow, 0, wxALIGN_CENTER_VERTICAL, 0);
    sizer->AddSpacer(parent->FromDIP(6));
    sizer->Add(link, 0, wxALIGN_CENTER_VERTICAL, 0);
    return sizer;
}

namespace {

// The local static is built at the first call, so the opener exists even for a caller that runs
// while globals are still being initialised.
BrowserOpener& CurrentOpener() {
    static BrowserOpener opener = [](const std::wstring& url) { wxLaunchDefaultBrowser(url); };
    return opener;
}

} // namespace

BrowserOpener SetBrowserOpener(BrowserOpener opener) {
    return std::exchange(CurrentOpener(), std::move(opener));
}

void OpenInBrowser(const std::wstring& url) {
    // An empty opener turns this into a no-op, where calling an empty std::function would throw.
    // The scheme is not checked here: callers decide beforehand what may be opened.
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
    // The lambda copies the address because link is only a reference and may be gone by the time
    // of the click.
    return CreateActionLink(parent, shown, BlueGrey800, Font10RegularUnderlined, [url = link.url] {
        // The address may come from the command line: only a web
        // address goes to the browser, never a file or program path.
        if (IsWebAddress(url)) {
            OpenInBrowser(url);
        }
    });
}
