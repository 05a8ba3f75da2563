/*
 * Windows side of the test sandbox: temporary folders, files held open, links and a program that
 * sleeps. The holding classes work through share modes: Windows refuses to delete a file while a
 * handle without delete sharing is open, so each keeps its handle from constructor to destructor.
 * Registry and known folders are not redirected here, which IsolatedFromSystem reports.
 */
#include "support/system/sandbox.h"

#include <windows.h>

#include <atomic>
#include <stdexcept>
#include <string>

#include "system/directory.h"
#include "system/text.h"

namespace testing_support {

void SetEnvironment(const char* name, const std::wstring& value) {
    SetEnvironmentVariableW(FromUtf8(name).c_str(), value.c_str());
}

Sandbox::Sandbox() {
    wchar_t temp[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
    if (length == 0) {
        throw std::runtime_error("no temporary folder");
    }
    // length leaves out the terminating null, so the string holds just the path.
    root = Directory(std::wstring(temp, length)).Join(UniqueName(L"pellamor-test")).Path();
    // Creation also fails when the folder already exists, so a sandbox never takes over old
    // content.
    if (!CreateDirectoryW(root.c_str(), nullptr)) {
        throw std::runtime_error("cannot create a sandbox folder");
    }
}

Sandbox::~Sandbox() {
    Directory(root).RemoveTreeQuietly();
}

Unremovable::Unremovable(const Sandbox& sandbox) : path(sandbox.Path(L"locked")) {
    CreateDirectoryW(path.c_str(), nullptr);
    const std::wstring file = path + L"\\held.txt";
    // Share mode 0 refuses every other open, including one for deletion; the folder then cannot
    // become empty and its own removal fails too.
    const HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        throw std::runtime_error("cannot hold a file open");
    }
    lock = handle;
}

// Closing the handle makes the folder removable again, so this object has to go before its sandbox
// does.
Unremovable::~Unremovable() {
    CloseHandle(static_cast<HANDLE>(lock));
}

LockedFile::LockedFile(const std::wstring& file) : path(file) {
    // Others may still read the file, but neither write nor delete it.
    const HANDLE held = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ready = held != INVALID_HANDLE_VALUE;
    // CreateFileW reports failure as INVALID_HANDLE_VALUE, not null; the member keeps null for
    // "nothing held".
    handle = ready ? held : nullptr;
}

LockedFile::~LockedFile() {
    if (ready) {
        CloseHandle(static_cast<HANDLE>(handle));
    }
}

HeldOpen::HeldOpen(const std::wstring& path) {
    // Unlike LockedFile, this lets others write as well; only deletion and renaming are refused.
    const HANDLE held = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ready = held != INVALID_HANDLE_VALUE;
    handle = ready ? held : nullptr;
}

HeldOpen::~HeldOpen() {
    if (ready) {
        CloseHandle(static_cast<HANDLE>(handle));
    }
}

std::vector<std::wstring> RestartMachine() {
    // A restart acts on the whole machine: the Wine tests restart a prefix of their own.
    return {};
}

bool IsolatedFromSystem() {
    return false;
}

std::wstring UniqueName(const std::wstring& prefix) {
    static std::atomic<int> counter{0};
    // Process 1234 at tick 987654321 gives "prefix-1234-54321-1" first. The counter separates
    // names within a process, the ticks separate runs that get the same process id.
    return prefix + L"-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
           std::to_wstring(GetTickCount64() % 100000) + L"-" + std::to_wstring(++counter);
}

bool CreateFolderLink(const std::wstring& target, const std::wstring& link) {
    constexpr DWORD unprivileged = 0x2; // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
    if (!CreateSymbolicLinkW(link.c_str(), target.c_str(),
                             SYMBOLIC_LINK_FLAG_DIRECTORY | unprivileged)) {
        return false;
    }
    // Success is not taken at its word: the new entry must also show up as a reparse point.
    const DWORD attributes = GetFileAttributesW(link.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool CreateFileLink(const std::wstring& target, const std::wstring& link) {
    constexpr DWORD unprivileged = 0x2; // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
    if (!CreateSymbolicLinkW(link.c_str(), target.c_str(), unprivileged)) {
        return false;
    }
    const DWORD attributes = GetFileAttributesW(link.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

std::wstring SleeperProgram() {
    // The build passes the stand-in's Linux path; Wine shows the Linux root as drive Z.
    std::wstring path = L"Z:" + FromUtf8(PELLAMOR_TIMEOUT_EXE);
    // "/build/t.exe" becomes "Z:\build\t.exe".
    for (wchar_t& c : path) {
        if (c == L'/') {
            c = L'\\';
        }
    }
    return path;
}

std::wstring SleeperArguments(int seconds) {
    return L"/t " + std::to_wstring(seconds) + L" /nobreak";
}

std::wstring ProgramExtension() {
    return L".exe";
}

std::wstring WriteFileCommand(const std::wstring& name) {
    // No space stands before ">", since echo would write it into the file.
    return L"cmd /C echo written>" + name;
}

} // namespace testing_support
