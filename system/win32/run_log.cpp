#include "system/run_log.h"

#include <windows.h>

#include "system/directory.h"
#include "system/win32/unique_handle.h"

struct RunLog::File {
    win32::UniqueHandle handle;
};

void RunLog::FileDeleter::operator()(File* opened) const {
    delete opened;
}

RunLog::File* RunLog::Open(const std::wstring& path) {
    // Append-only access: every write lands at the end, also with another run writing. The
    // reparse point itself is opened, not what it points to, and then refused: a planted link
    // would turn the log into a write elsewhere.
    win32::UniqueHandle handle(win32::ValidOrNull(CreateFileW(
        path.c_str(), FILE_APPEND_DATA | SYNCHRONIZE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr)));
    if (!handle) {
        throw FileError(L"open the log file", path, static_cast<int>(GetLastError()));
    }
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(handle.Get(), &information)) {
        throw FileError(L"open the log file", path, static_cast<int>(GetLastError()));
    }
    if ((information.dwFileAttributes &
         (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0 ||
        GetFileType(handle.Get()) != FILE_TYPE_DISK) {
        throw FileError(L"open the log file", path, ERROR_CANT_ACCESS_FILE);
    }
    return new File{std::move(handle)};
}

void RunLog::Append(File& file, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD written = 0;
        if (!WriteFile(file.handle.Get(), bytes.data() + done,
                       static_cast<DWORD>(bytes.size() - done), &written, nullptr) ||
            written == 0) {
            return;
        }
        done += written;
    }
}
