/*
 * Holds what the steps of one run share. SystemName and x64 are read once at construction, while
 * paths are worked out from the configuration on each call. Steps call Checkpoint between entries,
 * which is where a stop requested by another thread takes effect.
 */
#include "flow/context.h"

#include <utility>

RunStopped::RunStopped() : std::runtime_error("stopped between two entries") {}

void Context::Checkpoint() const {
    // The hook runs before the flag is read, so a stop requested while the hook blocks is honoured
    // by this same call.
    if (checkpointHook) {
        checkpointHook();
    }
    if (stopRequested) {
        throw RunStopped();
    }
}

Context::Context(std::shared_ptr<Config> configuration, std::wstring productDisplayName)
    : config(std::move(configuration)), displayName(std::move(productDisplayName)) {
    systemName = config->Get(L"SystemName");
    x64 = config->GetFlag(L"x64");
    // Needs the two values read above, so it must stay after them.
    fileSystem = std::make_shared<FileSystem>(systemName, x64);
}

std::wstring Context::GetOwnPath() const {
    return config->Get(L"0");
}

Directory Context::GetOwnDirectory() const {
    return Directory(GetOwnPath()).RemoveFileName();
}

Directory Context::DataDirectory(SystemDirectory base) const {
    Directory folder = fileSystem->GetSystemDirectory(base);
    if (folder.Empty()) {
        return folder;
    }
    // With AppData "Vendor" and SystemName "App", the base folder gains \Vendor\App; without
    // AppData, only \App.
    if (config->Has(L"AppData")) {
        folder = folder.Join(config->Get(L"AppData"));
    }
    return folder.Join(systemName);
}

Directory Context::GetLocalDataDirectory() const {
    return DataDirectory(SystemDirectory::LocalAppData);
}

Directory Context::GetRoamingDataDirectory() const {
    return DataDirectory(SystemDirectory::RoamingAppData);
}

std::wstring Context::GetShortcutName() const {
    return displayName + L".lnk";
}

Directory Context::GetProductExePath() const {
    return fileSystem->GetInstallDirectory().Join(config->Get(L"MainExe"));
}

std::vector<std::wstring> Context::GetRestartRemovals() const {
    // Returns a copy made under the lock, so callers can iterate while another thread appends.
    const std::lock_guard<std::mutex> lock(restartMutex);
    return restartRemovals;
}

void Context::AddRestartRemovals(const std::vector<std::wstring>& entries) {
    const std::lock_guard<std::mutex> lock(restartMutex);
    restartRemovals.insert(restartRemovals.end(), entries.begin(), entries.end());
}
