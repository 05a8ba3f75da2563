#include "flow/uninstall_steps.h"

#include <optional>
#include <vector>

#include "flow/context.h"
#include "net/event.h"
#include "system/process.h"
#include "system/protected_folders.h"
#include "system/registry.h"
#include "system/text.h"

namespace {

void RefuseValue(const std::wstring& key, const std::wstring& value, const wchar_t* rule) {
    throw RemovalRefused(L"invalid " + key + L" \"" + OnOneLine(value) + L"\": " + rule +
                         L"; nothing was removed");
}

void CheckConfiguration(const Context& context) {
    const std::wstring& systemName = context.GetSystemName();
    if (!IsValidName(systemName)) {
        RefuseValue(L"SystemName", systemName, L"it must be one folder name");
    }
    const auto config = context.GetConfig();
    for (const wchar_t* key : {L"AppData", L"Registry"}) {
        if (config->Has(key)) {
            const std::wstring value = config->Get(key);
            if (!value.empty() && !IsValidRelativePath(value)) {
                RefuseValue(key, value, L"it must be a relative path of folder names");
            }
        }
    }
}

void CheckOwnFolder(const Context& context) {
    const std::wstring folder = context.GetOwnDirectory().Path();
    if (const auto held = FindProtectedFolder(folder)) {
        throw RemovalRefused(L"refusing to empty the folder \"" + OnOneLine(folder) +
                             L"\": it is or holds the system folder \"" + OnOneLine(*held) +
                             L"\"; nothing was removed");
    }
}

// Every target of the removal lies below its base by valid names; the configuration check
// makes this hold, and this makes sure no later change of the paths breaks it.
const Directory& Below(const Directory& target, const Directory& base) {
    if (!IsStrictlyBelow(target, base)) {
        throw RemovalRefused(L"refusing to remove \"" + OnOneLine(target.Path()) +
                             L"\": it is not inside \"" + OnOneLine(base.Path()) +
                             L"\"; nothing more was removed");
    }
    return target;
}

// The folder a target is built on; an empty base (a known folder the system did not give)
// would leave a bare name relative to the current folder, so such targets are skipped.
bool Known(const Directory& base) {
    return !base.Empty();
}

// The folder without its trailing separator, which the Windows listing does not accept; a
// drive or file-system root keeps it.
Directory WithoutTrailingSeparator(const Directory& folder) {
    std::wstring path = folder.Path();
    if (path.size() > 1 && Directory::IsSeparator(path.back()) &&
        !Directory::IsSeparator(path[path.size() - 2]) && path[path.size() - 2] != L':') {
        path.pop_back();
    }
    return Directory(path);
}

// Whether the product runs from its installation folder or from the folder being emptied. A
// file it holds is then its own: the removal stops there (the window asked to close it first)
// instead of leaving it to a restart.
bool ProductRunning(const Context& context) {
    const std::wstring exeName = context.GetConfig()->Get(L"MainExe");
    if (exeName.empty()) {
        return false;
    }
    ProcessTable processes;
    return processes.IsRunningFrom(exeName, context.GetOwnDirectory().Path()) ||
           processes.IsRunningFrom(exeName, context.GetFileSystem()->GetInstallDirectory().Path());
}

void EmptyInstallFolder(Context& context) {
    const std::wstring ownPath = context.GetOwnPath();
    const Directory folder = context.GetOwnDirectory();
    // A file another program holds open (an indexer, a running helper) goes at the next
    // restart, with the folders that keep it, and the removal goes on: stopping there would
    // leave the product half removed and still registered.
    const bool leaveHeld = !ProductRunning(context);
    // Each registration is noted the moment it is made: a later failure or stop must not hide
    // what the restart will remove.
    bool leftAny = false;
    const Directory::RestartNote note = [&context, &leftAny](const std::wstring& path) {
        context.AddRestartRemovals({path});
        leftAny = true;
    };
    for (const std::wstring& name : WithoutTrailingSeparator(folder).ListNames()) {
        context.Checkpoint();
        const Directory entry = folder.Join(name);
        switch (entry.GetType()) {
        case EntryType::Missing:
            break; // vanished since the listing
        case EntryType::Directory:
            if (leaveHeld) {
                entry.RemoveTreeLeavingHeld(folder, note);
            } else {
                entry.RemoveTreeStrictly();
            }
            break;
        case EntryType::Other:
            if (SamePath(entry.Path(), ownPath)) {
                break;
            }
            if (leaveHeld) {
                entry.RemoveTreeLeavingHeld(folder, note);
            } else {
                entry.RemoveFile();
            }
            break;
        }
    }
    // The folder itself goes last; normally its delayed removal takes it, but that stops at
    // the held entries. When the restart cannot take it, the run fails like for any entry that
    // would stay.
    if (leftAny) {
        const std::wstring self = WithoutTrailingSeparator(folder).Path();
        if (const int error = RemoveAtRestart(self, folder); error != 0) {
            throw FileError(L"register for the restart", self, error);
        }
        context.AddRestartRemovals({self});
    }
}

std::optional<std::wstring> RegistryFolder(const Config& config) {
    if (!config.Has(L"Registry")) {
        return std::nullopt;
    }
    return config.Get(L"Registry");
}

} // namespace

void EmptyStep(const std::shared_ptr<Context>&, const ProgressCallback&) {}

void CheckRemovalTargets(const Context& context) {
    CheckConfiguration(context);
    CheckOwnFolder(context);
}

RemovalRefused::RemovalRefused(const std::wstring& message) : std::runtime_error(ToUtf8(message)) {}

void RemovalStep(const std::shared_ptr<Context>& context, const ProgressCallback&) {
    // Stops happen only between two removals, never inside one, and always before the run is
    // marked uninstalled: a stopped run schedules nothing and the next run removes the rest.
    context->Checkpoint();
    CheckRemovalTargets(*context);
    EmptyInstallFolder(*context);

    const auto fileSystem = context->GetFileSystem();
    const std::wstring& systemName = context->GetSystemName();
    const std::wstring shortcut = context->GetShortcutName();

    const Directory local = fileSystem->GetSystemDirectory(SystemDirectory::LocalAppData);
    const Directory roaming = fileSystem->GetSystemDirectory(SystemDirectory::RoamingAppData);
    context->Checkpoint();
    if (Known(local)) {
        Below(context->GetLocalDataDirectory(), local).RemoveTreeQuietly();
    }
    context->Checkpoint();
    if (Known(roaming)) {
        Below(context->GetRoamingDataDirectory(), roaming).RemoveTreeQuietly();
    }
    // The temporary folder is LocalAppData's "Temp".
    const Directory temp = fileSystem->GetSystemDirectory(SystemDirectory::Temp);
    context->Checkpoint();
    if (Known(local)) {
        Below(fileSystem->GetProductDirectory(ProductDirectory::Temp), temp).RemoveTreeQuietly();
    }

    const Directory desktop = fileSystem->GetSystemDirectory(SystemDirectory::Desktop);
    const Directory startup = fileSystem->GetSystemDirectory(SystemDirectory::Startup);
    const Directory startMenu = fileSystem->GetProductDirectory(ProductDirectory::StartMenu);
    for (const Directory& base : {desktop, startup, startMenu}) {
        context->Checkpoint();
        if (Known(base)) {
            Below(base.Join(shortcut), base).RemoveFile();
        }
    }
    context->Checkpoint();
    if (Known(startMenu)) {
        Below(startMenu.Join(systemName), startMenu).RemoveTreeQuietly();
    }

    context->Checkpoint();
    const auto config = context->GetConfig();
    const std::wstring report =
        ProductKey(systemName, RegistryFolder(*config), context->IsX64()).ReadString(L"report");
    if (!report.empty()) {
        wnet::send_uninstalled_event(report);
    }
    ProductKey(systemName, RegistryFolder(*config), context->IsX64()).DeleteTree();
    UninstallEntryKey(systemName, context->IsX64()).DeleteTree();

    context->MarkUninstalled();
}

void AutostartRemovalStep(const std::shared_ptr<Context>& context, const ProgressCallback&) {
    if (context->IsUninstalled()) {
        AutostartKey().DeleteValue(context->GetSystemName());
    }
}
