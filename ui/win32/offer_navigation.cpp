#include "ui/offer_navigation.h"

#include <memory>
#include <string>

#include <wx/webview.h>
// After a general header, which brings the toolkit's configuration it depends on.
#include <wx/msw/ole/activex.h>

// The engine's event numbers; the toolkit's headers have brought <windows.h>.
#include <exdispid.h>

// The Internet Explorer engine reports each navigation (BeforeNavigate2) with the frame it
// happens in; the toolkit's navigating event drops that. The engine's events reach the web
// view as ActiveX events before the toolkit's own handler, so the frame is noted there. The
// engine does not say whether a click started a navigation: a top-frame navigation counts as
// one.
namespace {

struct Noted {
    std::wstring url;
    NavigationFacts facts;
};

// Whether two COM objects are the same object (compared by their IUnknown identity).
bool SameObject(IUnknown* a, IUnknown* b) {
    if (a == nullptr || b == nullptr) {
        return false;
    }
    IUnknown* left = nullptr;
    IUnknown* right = nullptr;
    const bool same =
        SUCCEEDED(a->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&left))) &&
        SUCCEEDED(b->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&right))) &&
        left == right;
    if (left != nullptr) {
        left->Release();
    }
    if (right != nullptr) {
        right->Release();
    }
    return same;
}

} // namespace

NavigationFactsSource WatchNavigations(wxWebView* view) {
    auto noted = std::make_shared<Noted>();
    auto* browser = static_cast<IUnknown*>(view->GetNativeBackend());
    view->Bind(wxEVT_ACTIVEX, [noted, browser](wxActiveXEvent& event) {
        event.Skip();
        if (event.GetDispatchId() != DISPID_BEFORENAVIGATE2) {
            return;
        }
        // The arguments arrive last first: pDisp, URL, Flags, TargetFrameName, PostData,
        // Headers, Cancel.
        const DISPPARAMS* params = event.GetNativeParameters()->pDispParams;
        if (params == nullptr || params->cArgs < 7) {
            return;
        }
        const VARIANT& frame = params->rgvarg[6];
        const VARIANT* url = &params->rgvarg[5];
        if (url->vt == (VT_BYREF | VT_VARIANT)) {
            url = url->pvarVal;
        }
        *noted = Noted{};
        if (url->vt == VT_BSTR && url->bstrVal != nullptr) {
            noted->url = url->bstrVal;
        }
        noted->facts.mainFrame = frame.vt == VT_DISPATCH && SameObject(frame.pdispVal, browser);
        noted->facts.userClick = noted->facts.mainFrame;
    });
    return [noted](const std::wstring& target) {
        if (noted->url != target) {
            return NavigationFacts{};
        }
        const NavigationFacts facts = noted->facts;
        *noted = Noted{};
        return facts;
    };
}
