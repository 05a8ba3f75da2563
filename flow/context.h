#pragma once

#include <memory>
#include <string>

#include "config/config.h"
#include "system/file_system.h"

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
};
