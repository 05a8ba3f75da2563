/*
 * Starts programs through the shell or directly, lists running processes, finds their image paths,
 * ends them, and tests for administrator rights. Failure shows only as false or an empty result,
 * without a reason. SnapshotProcesses yields ids that ProcessImagePath and TerminateProcessById
 * accept, though a process can end, and its id be reused, between the calls. StartFolderRemoval
 * starts its command without waiting and records it only once it has started.
 */
#include "system/process.h"

#include <windows.h>

#include <shellapi.h>
#include <tlhelp32.h>

#include <iterator>
#include <string>
#include <vector>

#include "system/backend.h"
#include "system/text.h"
#include "system/win32/unique_handle.h"

namespace {

// In milliseconds. The result of a wait is not looked at, so a program still running after two
// minutes counts as started like any other.
constexpr DWORD waitLimit = 120000;
// One more than the longest accepted command line, for the terminating null.
constexpr std::size_t commandLineBuffer = maxCommandLine + 1;

} // namespace

bool ShellRun(const std::wstring& file, const std::wstring& parameters, const std::wstring& folder,
              bool elevated, bool wait, bool show) {
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof(info);
    // The process handle is requested only for a wait; otherwise hProcess stays null and the wait
    // below is skipped. SEE_MASK_NOASYNC finishes the launch before the call returns, which
    // matters if this process exits soon afterwards.
    info.fMask = SEE_MASK_NOASYNC | SEE_MASK_NOZONECHECKS | (wait ? SEE_MASK_NOCLOSEPROCESS : 0);
    info.hwnd = nullptr;
    info.lpVerb = elevated ? L"runas" : nullptr;
    info.lpFile = file.c_str();
    info.lpParameters = parameters.c_str();
    info.lpDirectory = folder.empty() ? nullptr : folder.c_str();
    info.nShow = show ? SW_SHOW : SW_HIDE;
    if (!ShellExecuteExW(&info)) {
        return false;
    }
    // Can be null even when waiting, for instance when the shell passes a document to a program
    // already running. There is then nothing to wait for.
    const win32::UniqueHandle process(info.hProcess);
    if (process) {
        WaitForSingleObject(process.Get(), waitLimit);
    }
    return true;
}

namespace backend {

std::vector<std::pair<std::wstring, std::uint32_t>> SnapshotProcesses() {
    std::vector<std::pair<std::wstring, std::uint32_t>> processes;
    const win32::UniqueHandle snapshot(
        win32::ValidOrNull(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0)));
    if (!snapshot) {
        return processes;
    }
    PROCESSENTRY32W entry{};
    // Process32FirstW fails unless the size is set beforehand.
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more;
         more = Process32NextW(snapshot.Get(), &entry)) {
        processes.emplace_back(entry.szExeFile, entry.th32ProcessID);
    }
    return processes;
}

std::wstring ProcessImagePath(std::uint32_t id) {
    const win32::UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id));
    if (!process) {
        return {};
    }
    wchar_t path[MAX_PATH] = {};
    DWORD size = MAX_PATH;
    // On success size becomes the length without the null. A path that does not fit into MAX_PATH
    // characters fails and gives an empty result.
    if (!QueryFullProcessImageNameW(process.Get(), 0, path, &size)) {
        return {};
    }
    return std::wstring(path, size);
}

bool TerminateProcessById(std::uint32_t id) {
    const win32::UniqueHandle process(OpenProcess(PROCESS_TERMINATE, FALSE, id));
    // TerminateProcess only starts the end and does not wait, so the process may hold its files a
    // moment longer after true is returned.
    return process && TerminateProcess(process.Get(), 0);
}

bool CreateProcessFromCommandLine(const std::wstring& commandLine,
                                  const std::wstring& workingFolder, bool wait) {
    // CreateProcessW may write into the command line, so it gets a copy of its own.
    if (commandLine.size() >= commandLineBuffer) {
        return false;
    }
    std::vector<wchar_t> buffer(commandLineBuffer, L'\0');
    // copy adds no null; the zero-filled buffer, longer than the text, provides it.
    commandLine.copy(buffer.data(), commandLine.size());
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION created{};
    if (!CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                        workingFolder.empty() ? nullptr : workingFolder.c_str(), &startup,
                        &created)) {
        return false;
    }
    // Both handles belong to the caller and must be closed, even without a wait. Closing them does
    // not end the new process.
    const win32::UniqueHandle process(created.hProcess);
    const win32::UniqueHandle thread(created.hThread);
    if (wait) {
        WaitForSingleObject(process.Get(), waitLimit);
    }
    return true;
}

bool StartFolderRemoval(const std::wstring& folder, const std::wstring& workingFolder,
                        int delaySeconds, std::wstring* startedCommand) {
    // With 3 seconds and C:\My App this gives: cmd /C timeout /t 3 /nobreak & rmdir /s /q "C:\My
    // App". The single & runs rmdir whatever timeout reports.
    const std::wstring command = L"cmd /C timeout /t " + std::to_wstring(delaySeconds) +
                                 L" /nobreak & rmdir /s /q \"" + folder + L"\"";
    if (!StartProcess(command, workingFolder, false)) {
        return false;
    }
    RecordStart(command, workingFolder);
    if (startedCommand != nullptr) {
        *startedCommand = command;
    }
    return true;
}

void WriteStartRecord(const std::wstring& command, const std::wstring& workingFolder) {
    wchar_t file[MAX_PATH + 1] = {};
    const std::wstring name(std::begin(startRecordVariable), std::end(startRecordVariable) - 1);
    const DWORD length = GetEnvironmentVariableW(name.c_str(), file, MAX_PATH + 1);
    // Zero means the variable is unset or empty, so no record is wanted. A value too long for the
    // buffer returns the size it needs, which is above MAX_PATH.
    if (length == 0 || length > MAX_PATH) {
        return;
    }
    const win32::UniqueHandle out(
        win32::ValidOrNull(CreateFileW(file, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)));
    if (!out) {
        return;
    }
    const std::string line = ToUtf8(command) + "\t" + ToUtf8(workingFolder) + "\n";
    DWORD written = 0;
    WriteFile(out.Get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

bool IsUserAdmin() {
    SID_IDENTIFIER_AUTHORITY authority = SECURITY_NT_AUTHORITY;
    win32::UniqueSid administrators;
    if (!AllocateAndInitializeSid(&authority, 2, SECURITY_BUILTIN_DOMAIN_RID,
                                  DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                  administrators.Put())) {
        return false;
    }
    BOOL member = FALSE;
    // A null token means the caller's own. An administrator running without elevation holds the
    // group for denial only and is reported as no member.
    if (!CheckTokenMembership(nullptr, administrators.Get(), &member)) {
        return false;
    }
    return member != FALSE;
}

} // namespace backend
