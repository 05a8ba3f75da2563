#pragma once

#include <functional>
#include <string>

#include <wx/string.h>

class wxBoxSizer;
class wxColour;
class wxFont;
class wxGenericHyperlinkCtrl;
class wxWindow;

/// A web address and the text shown for it (may be empty: the address is shown then).
struct Link {
    std::wstring url;
    std::wstring text;
};

/// A link showing the translation of id in colour (BlueGrey300 under the pointer) and font,
/// registered so that a language switch translates it again. Releasing the mouse on it, or
/// Space while it has the focus (which arrives as the link's own event), calls action.
wxGenericHyperlinkCtrl* CreateActionLink(wxWindow* parent, const wxString& id,
                                         const wxColour& colour, const wxFont& font,
                                         std::function<void()> action);

/// A left arrow and the translated "Back" link; releasing the mouse on the link (or Space on
/// it) invokes a copy of action.
wxBoxSizer* CreateBackLink(wxWindow* parent, std::function<void()> action);

/// A text link that opens link.url in the default web browser; null when link.url is empty.
/// Only web addresses (http, https) are opened.
wxGenericHyperlinkCtrl* CreateTextLink(wxWindow* parent, const Link& link);

/// Opens a web address; the default hands it to the system's default browser.
using BrowserOpener = std::function<void(const std::wstring& url)>;
/// Replaces the opener (tests); returns the previous one.
BrowserOpener SetBrowserOpener(BrowserOpener opener);

/// Hands url to the current opener (the default browser unless a test replaced it).
void OpenInBrowser(const std::wstring& url);
/// Whether url is a web address that may be handed to the browser.
bool IsWebAddress(const std::wstring& url);
