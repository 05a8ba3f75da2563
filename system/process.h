#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

/// The running processes by executable file name (exactly as the system reports it, without a
/// folder; compared case-sensitively). Holds one id per name: the process met first.
class ProcessTable {
public:
    /// Replaces the table with a fresh snapshot of the running processes.
    void Refresh();
    /// Whether a process named fileName runs from folder (its image path equals folder joined
    /// with fileName, compared as paths). Refreshes first only when the table is empty.
    bool IsRunningFrom(const std::wstring& fileName, const std::wstring& folder);
    /// Ends the process named fileName with exit code 0 without waiting for it. Refreshes first
    /// only when the table is empty. True when the termination call succeeded.
    bool Terminate(const std::wstring& fileName);
    /// The id held for fileName, if any (no refresh).
    std::optional<std::uint32_t> Find(const std::wstring& fileName) const;
    /// Whether the table holds no process.
    bool Empty() const { return processes.empty(); }

private:
    std::map<std::wstring, std::uint32_t> processes;
};

/// Starts file through the shell with parameters (one command-line text) in folder ("" for
/// the current one); elevated asks for administrator rights ("runas"). With wait, waits up to
/// 120 s for the program to end. Returns whether the start succeeded.
bool ShellRun(const std::wstring& file, const std::wstring& parameters, const std::wstring& folder,
              bool elevated, bool wait, bool show);

/// Longest command line StartProcess accepts, without its terminating NUL.
inline constexpr std::size_t maxCommandLine = 8190;

/// Starts a command line without a window in workingFolder ("" for the current one). With wait,
/// waits up to 120 s for it to end. A command line longer than maxCommandLine starts nothing
/// and fails. Returns whether the process was created.
bool StartProcess(const std::wstring& commandLine, const std::wstring& workingFolder, bool wait);

/// Whether the program runs with administrator rights.
bool IsUserAdmin();
/// Test seam: forces the answer of IsUserAdmin (std::nullopt restores the real check).
void OverrideUserAdmin(std::optional<bool> answer);

/// Leaves a hidden command interpreter that waits delaySeconds and then removes folder with
/// everything in it (a trailing separator is dropped; it runs in the folder's parent). Refuses,
/// and returns false, for a drive or file-system root and for a path the interpreter would
/// reinterpret (containing '%', '"' or a control character). Returns whether the command was
/// started; startedCommand, when given, then receives its command line.
bool ScheduleFolderRemoval(const std::wstring& folder, int delaySeconds,
                           std::wstring* startedCommand = nullptr);
