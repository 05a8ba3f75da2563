// end_session.exe HWND: sends the window whose handle is given (hexadecimal) what a log-off
// sends it: WM_QUERYENDSESSION, then WM_ENDSESSION (TRUE, ENDSESSION_LOGOFF), as Windows does
// when the session ends anyway. Only this window gets them, never the other programs of the
// same Wine server.
// Exit code: 0 the query was refused and the end delivered, 1 the query was accepted and the
// end delivered, 2 bad argument, 3 a message could not be delivered in time.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: end_session HWND (hexadecimal)\n", stderr);
        return 2;
    }
    char* end = nullptr;
    const unsigned long long value = std::strtoull(argv[1], &end, 16);
    const auto window = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(value));
    if (end == argv[1] || *end != '\0' || !IsWindow(window)) {
        std::fprintf(stderr, "end_session: no window %s\n", argv[1]);
        return 2;
    }
    DWORD_PTR mayEnd = 0;
    if (SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_NORMAL, 20000,
                            &mayEnd) == 0) {
        std::fprintf(stderr, "end_session: query not answered (error %lu)\n", GetLastError());
        return 3;
    }
    std::printf("query answered %llu\n", static_cast<unsigned long long>(mayEnd));
    DWORD_PTR ignored = 0;
    if (SendMessageTimeoutW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_NORMAL, 20000,
                            &ignored) == 0) {
        std::fprintf(stderr, "end_session: end not delivered (error %lu)\n", GetLastError());
        return 3;
    }
    std::puts("end of session delivered");
    return mayEnd == 0 ? 0 : 1;
}
