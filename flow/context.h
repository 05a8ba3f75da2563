#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "config/config.h"
#include "system/file_system.h"
#include "system/run_log.h"

/// A run that was asked to stop ended at a point between two entries of its work: what was
/// removed is gone, nothing after it was touched and the run is not marked uninstalled.
class RunStopped : public std::runtime_error {
public:
    RunStopped();
};

/// What every step of a run shares: the configuration, the product's folders, its names and
/// the mark that the removal has run to its end.
class Context {
public:
    /// Reads SystemName and x64 from config and creates the product's file system.
    Context(std::shared_ptr<Config> configuration, std::wstring productDisplayName);

    /// The layered configuration of this run.
    std::shared_ptr<Config> GetConfig() const { return config; }
    /// The product's folders.
    std::shared_ptr<FileSystem> GetFileSystem() const { return fileSystem; }
    /// The product's system name (configuration "SystemName").
    const std::wstring& GetSystemName() const { return systemName; }
    /// The product's display name.
    const std::wstring& GetDisplayName() const { return displayName; }
    /// Whether the 64-bit registry view is used (configuration flag "x64").
    bool IsX64() const { return x64; }
    /// Whether the removal step ran to its end.
    bool IsUninstalled() const { return uninstalled; }
    /// Sets the uninstalled mark; the removal step's last action.
    void MarkUninstalled() { uninstalled = true; }

    /// Entries of the installation that another program held open, left to the next restart
    /// of the machine, in the order they were registered. Safe from any thread.
    std::vector<std::wstring> GetRestartRemovals() const;
    /// Appends entries to GetRestartRemovals.
    void AddRestartRemovals(const std::vector<std::wstring>& entries);

    /// Asks the run to stop at its next checkpoint. Safe from any thread.
    void RequestStop() { stopRequested = true; }
    /// Whether RequestStop was called.
    bool StopRequested() const { return stopRequested; }
    /// A point between two entries of the work, where stopping leaves nothing half done: calls
    /// the checkpoint hook, then throws RunStopped when a stop was requested.
    void Checkpoint() const;
    /// Replaces the hook Checkpoint calls (none by default). For tests, which hold the work
    /// inside a step.
    void SetCheckpointHook(std::function<void()> hook) { checkpointHook = std::move(hook); }

    /// Writes one line to the run's log (nothing before OpenLog). Safe from any thread.
    void Log(const std::wstring& text) const { log->Write(text); }
    /// Whether the run writes a log.
    bool HasLog() const { return log->IsOpen(); }
    /// Opens the run's log file (RunLog); throws FileError.
    void OpenLog(const std::wstring& path) { log = std::make_shared<RunLog>(path); }

    /// The program's own executable (positional option "0").
    std::wstring GetOwnPath() const;
    /// The folder of the own executable, ending in a separator.
    Directory GetOwnDirectory() const;
    /// LocalAppData [\AppData]\SystemName; empty when LocalAppData is unknown.
    Directory GetLocalDataDirectory() const;
    /// RoamingAppData [\AppData]\SystemName; empty when RoamingAppData is unknown.
    Directory GetRoamingDataDirectory() const;
    /// The display name followed by ".lnk".
    std::wstring GetShortcutName() const;
    /// The installation folder joined with the configuration value "MainExe".
    Directory GetProductExePath() const;

private:
    Directory DataDirectory(SystemDirectory base) const;

    std::shared_ptr<Config> config;
    std::shared_ptr<FileSystem> fileSystem;
    std::wstring systemName;
    std::wstring displayName;
    bool x64 = false;
    bool uninstalled = false;
    std::atomic<bool> stopRequested{false};
    std::function<void()> checkpointHook;
    std::shared_ptr<RunLog> log = std::make_shared<RunLog>();
    mutable std::mutex restartMutex;
    std::vector<std::wstring> restartRemovals;
};
