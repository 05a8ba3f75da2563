// A small stand-in for the Windows "timeout" command: "timeout /t <seconds> [/nobreak]" waits
// the given seconds without reading the keyboard. Wine's command interpreter lacks the command.
#include <windows.h>

#include <cwchar>
#include <cwctype>

int wmain(int argc, wchar_t** argv) {
    long seconds = -1;
    for (int i = 1; i < argc; ++i) {
        if ((std::wcscmp(argv[i], L"/t") == 0 || std::wcscmp(argv[i], L"/T") == 0) &&
            i + 1 < argc) {
            seconds = std::wcstol(argv[++i], nullptr, 10);
        } else if (std::iswdigit(argv[i][0])) {
            seconds = std::wcstol(argv[i], nullptr, 10);
        }
    }
    if (seconds < 0 || seconds > 99999) {
        return 1;
    }
    Sleep(static_cast<DWORD>(seconds) * 1000);
    return 0;
}
