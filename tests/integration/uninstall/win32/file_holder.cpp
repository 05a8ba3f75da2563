// Holds files open the way another program does (an indexer, a shell extension): read access,
// no delete sharing. Usage: file_holder <release file> <file>...
// Writes "<release file>.ready" once every file is open, then waits until the release file
// exists (at most five minutes) and ends, closing them. Exit code 1 when a file cannot be opened.
// "file_holder /short <path>" prints the path's short (8.3) form instead (exit code 1 without).
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        return 2;
    }
    if (std::wstring(argv[1]) == L"/short") {
        wchar_t shortForm[MAX_PATH];
        const DWORD length = GetShortPathNameW(argv[2], shortForm, MAX_PATH);
        if (length == 0 || length >= MAX_PATH) {
            return 1;
        }
        std::wprintf(L"%ls\n", shortForm);
        return 0;
    }
    const std::wstring release = argv[1];
    std::vector<HANDLE> held;
    for (int i = 2; i < argc; ++i) {
        const HANDLE file = CreateFileW(argv[i], GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            return 1;
        }
        held.push_back(file);
    }
    const HANDLE ready = CreateFileW((release + L".ready").c_str(), GENERIC_WRITE, 0, nullptr,
                                     CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (ready == INVALID_HANDLE_VALUE) {
        return 1;
    }
    CloseHandle(ready);
    for (int waited = 0; waited < 3000; ++waited) {
        if (GetFileAttributesW(release.c_str()) != INVALID_FILE_ATTRIBUTES) {
            break;
        }
        Sleep(100);
    }
    for (const HANDLE file : held) {
        CloseHandle(file);
    }
    return 0;
}
