/*
 * Finds and ends processes through a snapshot of names and ids, starts commands and schedules the
 * removal of folders, leaving the system calls to backend. ProcessTable fills itself on the first
 * check or termination and then keeps its answers until Refresh is called, so they can be out of
 * date. The functions that start something test their input before backend is reached.
 */
#include "system/process.h"

#include <string>

#include "system/backend.h"
#include "system/directory.h"
#include "system/protected_folders.h"

namespace {

// While empty, IsUserAdmin asks the backend; a value here replaces that answer for the whole
// process.
std::optional<bool> adminOverride;

// Characters that cmd interprets even between double quotes; `!` where delayed expansion is
// switched on in the registry (then `C:\Users\bob!` would become `C:\Users\bob`).
bool IsUnsafeForCommandInterpreter(wchar_t c) {
    return c == L'%' || c == L'!' || c == L'"' || c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

} // namespace

void ProcessTable::Refresh() {
    processes.clear();
    for (auto& [name, id] : backend::SnapshotProcesses()) {
        if (id != 0) {
            processes.emplace(std::move(name), id); // the first one met stays
        }
    }
}

bool ProcessTable::IsRunningFrom(const std::wstring& fileName, const std::wstring& folder) {
    if (processes.empty()) {
        Refresh();
    }
    const auto found = processes.find(fileName);
    if (found == processes.end()) {
        return false;
    }
    // Only the one process held for this name is checked, not others that share it.
    const std::wstring image = backend::ProcessImagePath(found->second);
    return SamePath(image, Directory(folder).Join(fileName).Path());
}

bool ProcessTable::Terminate(const std::wstring& fileName) {
    if (processes.empty()) {
        Refresh();
    }
    const auto found = processes.find(fileName);
    if (found == processes.end()) {
        return false;
    }
    // The entry stays in the table, so Find still returns this id until the next Refresh.
    return backend::TerminateProcessById(found->second);
}

std::optional<std::uint32_t> ProcessTable::Find(const std::wstring& fileName) const {
    const auto found = processes.find(fileName);
    if (found == processes.end()) {
        return std::nullopt;
    }
    return found->second;
}

bool StartProcess(const std::wstring& commandLine, const std::wstring& workingFolder, bool wait) {
    if (commandLine.size() > maxCommandLine) {
        return false;
    }
    return backend::CreateProcessFromCommandLine(commandLine, workingFolder, wait);
}

bool IsUserAdmin() {
    return adminOverride ? *adminOverride : backend::IsUserAdmin();
}

void OverrideUserAdmin(std::optional<bool> answer) {
    adminOverride = answer;
}

bool ScheduleFolderRemoval(const std::wstring& folder, int delaySeconds,
                           std::wstring* startedCommand) {
    for (wchar_t c : folder) {
        if (IsUnsafeForCommandInterpreter(c)) {
            return false;
        }
    }
    // The separator goes before the root check: "C:\" turns into "C:", which IsRootFolder still
    // recognises.
    std::wstring target = folder;
    if (!target.empty() && target.back() == Directory::Separator()) {
        target.pop_back();
    }
    if (IsRootFolder(target)) {
        return false;
    }
    // The parent: without the last component and the separators before it. A root folder (or
    // a bare name) is its own working folder.
    std::size_t start = target.size();
    // For "C:\Apps\Foo" start stops at 8, after the last separator, and end at 7, which gives the
    // parent "C:\Apps". For "/foo" they are 1 and 0, so the first character "/" is the parent.
    while (start > 0 && !Directory::IsSeparator(target[start - 1])) {
        --start;
    }
    std::size_t end = start;
    while (end > 0 && Directory::IsSeparator(target[end - 1])) {
        --end;
    }
    std::wstring parent = end > 0     ? target.substr(0, end)
                          : start > 0 ? target.substr(0, 1)
                                      : target;
    if (!parent.empty() && !Directory::IsAbsolute(parent) &&
        Directory::IsAbsolute(parent + Directory::Separator())) {
        parent += Directory::Separator(); // "C:" alone names the drive's current folder
    }
    return backend::StartFolderRemoval(target, parent, delaySeconds, startedCommand);
}
