#include "unreadable_file.h"

#include <windows.h>

std::shared_ptr<void> MakeUnreadable(const std::filesystem::path& path) {
    // Held open without any sharing, the file cannot be opened again.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    return std::shared_ptr<void>(file, [](HANDLE h) {
        if (h != INVALID_HANDLE_VALUE) {
            CloseHandle(h);
        }
    });
}
