#include "support/gui/test_platform.h"

#include <windows.h>

#include <cwchar>

#include <wx/window.h>

std::wstring SampleInstallFolder() {
    return L"C:\\Program Files\\Olvaren\\Pellamor";
}

// Wine's ntdll exports its version; Windows' does not.
bool RunsUnderWine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

wxPoint PlacedAt(const wxWindow* topLevel) {
    return topLevel->GetPosition();
}

void RequestPlace(wxWindow*, const wxPoint&) {}

namespace {

// Message boxes and task dialogs are both of the dialog class; either takes the button's
// command. A named callback: on 32-bit Windows a lambda would not have the system's calling
// convention.
BOOL CALLBACK AnswerNo(HWND window, LPARAM) {
    wchar_t name[16] = {};
    if (GetClassNameW(window, name, 16) > 0 && std::wcscmp(name, L"#32770") == 0) {
        PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDNO, BN_CLICKED), 0);
    }
    return TRUE;
}

} // namespace

void AnswerMessageBoxNo() {
    EnumThreadWindows(GetCurrentThreadId(), AnswerNo, 0);
}

bool SwitchSystemHighContrast(bool) {
    return false;
}
