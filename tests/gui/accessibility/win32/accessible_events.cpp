// accessible_events.exe PID OUT READY NAME: listens from this process, as a screen reader does
// (SetWinEventHook out of context), for the name and value changes that process PID announces.
// For each it asks the object that raised it for its name and value and writes a line to OUT in
// UTF-8: "name" or "value", then the object's role ("progress bar", "static text" or
// "role N"), name and value, separated by tabs.
// It writes the file READY once it listens, and ends after a name change of an object named
// NAME. Exit code: 0 heard NAME, 1 not within 60 seconds, 2 bad arguments or no hook, 4 the
// output could not be written.
#include <windows.h>

#include <oleacc.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

/// One line per event, in the order the events arrived: reading an object is a call into the
/// other process, during which COM hands this thread the events that arrive meanwhile.
std::vector<std::wstring> heard;
std::wstring awaited;
bool done = false;

std::wstring RoleWord(const VARIANT& role) {
    if (role.vt != VT_I4) {
        return L"no role";
    }
    switch (role.lVal) {
    case ROLE_SYSTEM_PROGRESSBAR:
        return L"progress bar";
    case ROLE_SYSTEM_STATICTEXT:
        return L"static text";
    default:
        return L"role " + std::to_wstring(role.lVal);
    }
}

std::wstring Text(BSTR text) {
    std::wstring copy = text == nullptr ? std::wstring() : std::wstring(text);
    SysFreeString(text);
    return copy;
}

void CALLBACK OnEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD,
                      DWORD) {
    const std::size_t slot = heard.size();
    heard.emplace_back();
    IAccessible* accessible = nullptr;
    VARIANT self;
    VariantInit(&self);
    if (FAILED(AccessibleObjectFromEvent(window, static_cast<DWORD>(object),
                                         static_cast<DWORD>(child), &accessible, &self)) ||
        accessible == nullptr) {
        heard[slot] = L"unreadable\n";
        return;
    }
    BSTR name = nullptr;
    BSTR value = nullptr;
    VARIANT role;
    VariantInit(&role);
    accessible->get_accName(self, &name);
    accessible->get_accValue(self, &value);
    accessible->get_accRole(self, &role);
    const std::wstring nameText = Text(name);
    const bool isName = event == EVENT_OBJECT_NAMECHANGE;
    heard[slot] = std::wstring(isName ? L"name" : L"value") + L"\t" + RoleWord(role) + L"\t" +
                  nameText + L"\t" + Text(value) + L"\n";
    VariantClear(&role);
    VariantClear(&self);
    accessible->Release();
    if (isName && nameText == awaited) {
        done = true;
    }
}

bool WriteUtf8(const wchar_t* path, const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size,
                        nullptr, nullptr);
    FILE* file = _wfopen(path, L"wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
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

/// COM for this thread, for the object's lifetime.
struct ComApartment {
    ComApartment() : ok(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    ~ComApartment() {
        if (ok) {
            CoUninitialize();
        }
    }
    bool ok;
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
