#pragma once

#include <functional>
#include <string>

class wxGenericHyperlinkCtrl;
class wxBoxSizer;
class wxPanel;
class wxWindow;

/// A web address and the text shown for it (may be empty: the address is shown then).
struct Link {
    std::wstring url;
    std::wstring text;
};

/// The footer of a screen: a BlueGrey50 panel at least 80 pixels high; the caller fills it.
wxPanel* CreateBottomBar(wxWindow* screen);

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
