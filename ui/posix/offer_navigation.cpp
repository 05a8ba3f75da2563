#include "ui/offer_navigation.h"

#include <dlfcn.h>

#include <cstring>
#include <map>
#include <string>

#include <wx/webview.h>

#include "system/text.h"

// The toolkit's navigating event on WebKitGTK says nothing about where a navigation comes
// from. WebKit does: its "decide-policy" signal carries the navigation action (link click or
// not, user gesture or not). An emission hook sees every emission before the toolkit's own
// handler turns it into the navigating event, so it notes the facts for that event to read.
// The GLib and WebKit entry points are looked up in the already loaded libraries (the toolkit
// links them), so that no GTK or WebKit development files are needed to build.
namespace {

// GValue as GLib lays it out: the type and two 64-bit data words.
struct GValueLayout {
    std::size_t type;
    std::uint64_t data[2];
};

using SignalEmissionHook = int (*)(void* hint, unsigned int count, const GValueLayout* values,
                                   void* data);
using SignalLookup = unsigned int (*)(const char* name, std::size_t type);
using AddEmissionHook = unsigned long (*)(unsigned int signal, std::uint32_t detail,
                                          SignalEmissionHook hook, void* data,
                                          void (*destroy)(void*));
using TypeGetter = std::size_t (*)();
using ValueGetObject = void* (*)(const GValueLayout* value);
using ValueGetEnum = int (*)(const GValueLayout* value);
using GetAction = void* (*)(void* decision);
using GetFrameName = const char* (*)(void* decision);
using GetNavigationType = int (*)(void* action);
using IsUserGesture = int (*)(void* action);
using GetRequest = void* (*)(void* action);
using GetUri = const char* (*)(void* request);

template <class Function>
Function Lookup(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}

// WebKit's enumerations.
constexpr int navigationActionDecision = 0; // WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION
constexpr int linkClicked = 0;              // WEBKIT_NAVIGATION_TYPE_LINK_CLICKED

struct Noted {
    std::string uri;
    NavigationFacts facts;
};

// The last navigation of each watched web view (GUI thread only).
std::map<void*, Noted>& Watched() {
    static std::map<void*, Noted> watched;
    return watched;
}

struct Api {
    ValueGetObject getObject = Lookup<ValueGetObject>("g_value_get_object");
    ValueGetEnum getEnum = Lookup<ValueGetEnum>("g_value_get_enum");
    GetAction getAction =
        Lookup<GetAction>("webkit_navigation_policy_decision_get_navigation_action");
    GetFrameName getFrameName =
        Lookup<GetFrameName>("webkit_navigation_policy_decision_get_frame_name");
    GetNavigationType getType =
        Lookup<GetNavigationType>("webkit_navigation_action_get_navigation_type");
    IsUserGesture isUserGesture = Lookup<IsUserGesture>("webkit_navigation_action_is_user_gesture");
    GetRequest getRequest = Lookup<GetRequest>("webkit_navigation_action_get_request");
    GetUri getUri = Lookup<GetUri>("webkit_uri_request_get_uri");

    bool Complete() const {
        return getObject && getEnum && getAction && getFrameName && getType && isUserGesture &&
               getRequest && getUri;
    }
};

const Api& GetApi() {
    static const Api api;
    return api;
}

int OnDecidePolicy(void*, unsigned int count, const GValueLayout* values, void*) {
    const Api& api = GetApi();
    if (count < 3) {
        return 1;
    }
    auto found = Watched().find(api.getObject(&values[0]));
    if (found == Watched().end()) {
        return 1;
    }
    Noted noted;
    void* decision = api.getObject(&values[1]);
    if (api.getEnum(&values[2]) == navigationActionDecision && decision != nullptr) {
        void* action = api.getAction(decision);
        const char* uri = api.getUri(api.getRequest(action));
        noted.uri = uri != nullptr ? uri : "";
        // A named target frame is not the page's top frame.
        const char* frame = api.getFrameName(decision);
        noted.facts.mainFrame = frame == nullptr || *frame == '\0';
        noted.facts.userClick =
            api.getType(action) == linkClicked && api.isUserGesture(action) != 0;
    }
    found->second = noted;
    return 1; // stay installed
}

bool InstallHook() {
    const auto lookup = Lookup<SignalLookup>("g_signal_lookup");
    const auto addHook = Lookup<AddEmissionHook>("g_signal_add_emission_hook");
    const auto viewType = Lookup<TypeGetter>("webkit_web_view_get_type");
    if (!lookup || !addHook || !viewType || !GetApi().Complete()) {
        return false;
    }
    const unsigned int signal = lookup("decide-policy", viewType());
    return signal != 0 && addHook(signal, 0, &OnDecidePolicy, nullptr, nullptr) != 0;
}

} // namespace

NavigationFactsSource WatchNavigations(wxWebView* view) {
    static const bool hooked = InstallHook();
    void* native = view->GetNativeBackend();
    if (!hooked || native == nullptr) {
        // Nothing is known, so nothing counts as a click: every navigation is vetoed.
        return [](const std::wstring&) { return NavigationFacts{}; };
    }
    Watched()[native] = Noted{};
    view->Bind(wxEVT_DESTROY, [native, view](wxWindowDestroyEvent& event) {
        if (event.GetEventObject() == view) {
            Watched().erase(native);
        }
        event.Skip();
    });
    return [native](const std::wstring& target) {
        const auto found = Watched().find(native);
        if (found == Watched().end() || found->second.uri != ToUtf8(target)) {
            return NavigationFacts{};
        }
        const NavigationFacts facts = found->second.facts;
        found->second = Noted{};
        return facts;
    };
}
