// accessible_events.exe PID OUT READY NAME: listens from this process, as a screen reader does
// (SetWinEventHook out of context), for the name and value changes that process PID announces.
// For each it asks the object that raised it for its name and value and writes a line to OUT in
// UTF-8: "name" or "value", then the object's role (in the tree walker's words, such as
// "progress bar" or "static text"), name and value, separated by tabs.
// It writes the file READY once it listens, and ends after a name change of an object named
// NAME. Exit code: 0 heard NAME, 1 not within 60 seconds, 2 bad arguments or no hook, 4 the
// output could not be written.
#include <windows.h>

#include <oleacc.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "com_objects.h"

namespace {

using namespace accessible;

/// One line per event, in the order the events arrived: reading an object is a call into the
/// other process, during which COM hands this thread the events that arrive meanwhile.
std::vector<std::wstring> heard;
std::wstring awaited;
bool done = false;

void CALLBACK OnEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD,
                      DWORD) {
    const std::size_t slot = heard.size();
    heard.emplace_back();
    ComPtr<IAccessible> source;
    Variant self;
    if (FAILED(AccessibleObjectFromEvent(window, static_cast<DWORD>(object),
                                         static_cast<DWORD>(child), source.Out(), &self.value)) ||
        source.Get() == nullptr) {
        heard[slot] = L"unreadable\n";
        return;
    }
    Bstr name;
    Bstr value;
    Variant role;
    source->get_accName(self.value, &name.text);
    source->get_accValue(self.value, &value.text);
    const bool hasRole =
        SUCCEEDED(source->get_accRole(self.value, &role.value)) && role.value.vt == VT_I4;
    const bool isName = event == EVENT_OBJECT_NAMECHANGE;
    heard[slot] = std::wstring(isName ? L"name" : L"value") + L"\t" +
                  (hasRole ? RoleWord(role.value.lVal) : L"no role") + L"\t" + name.Text() + L"\t" +
                  value.Text() + L"\n";
    if (isName && name.Text() == awaited) {
        done = true;
    }
}

/// Owns the hook.
struct Hook {
    explicit Hook(DWORD process)
        : handle(SetWinEventHook(EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_VALUECHANGE, nullptr,
                                 OnEvent, process, 0, WINEVENT_OUTOFCONTEXT)) {}
    Hook(const Hook&) = delete;
    Hook& operator=(const Hook&) = delete;
    ~Hook() {
        if (handle != nullptr) {
            UnhookWinEvent(handle);
        }
    }
    HWINEVENTHOOK handle;
};

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 5) {
        std::fputs("usage: accessible_events PID OUT READY NAME\n", stderr);
        return 2;
    }
    const auto process = static_cast<DWORD>(std::wcstoul(argv[1], nullptr, 10));
    awaited = argv[4];
    const ComApartment apartment;
    const Hook hook(process);
    if (!apartment.ok || hook.handle == nullptr || !WriteUtf8(argv[3], L"ready\n")) {
        std::fputs("accessible_events: cannot listen\n", stderr);
        return 2;
    }
    // Out-of-context events arrive as messages to this thread.
    const ULONGLONG deadline = GetTickCount64() + 60000;
    while (!done && GetTickCount64() < deadline) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    std::wstring text;
    for (const std::wstring& line : heard) {
        text += line;
    }
    if (!WriteUtf8(argv[2], text)) {
        return 4;
    }
    return done ? 0 : 1;
}
