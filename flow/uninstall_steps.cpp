#include "flow/uninstall_steps.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "flow/context.h"
#include "net/event.h"
#include "system/platform.h"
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

// "code: text" of a system error, for the log.
std::wstring ErrorText(int code) {
    return L"system error " + std::to_wstring(code) + L": " + SystemErrorText(code);
}

// "1 entry", "2 entries".
std::wstring Count(std::uintmax_t count, const wchar_t* one, const wchar_t* many) {
    return std::to_wstring(count) + L" " + (count == 1 ? one : many);
}

std::wstring Quoted(const std::wstring& path) {
    return L"\"" + path + L"\"";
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
    const Directory::RestartNote note = [&context, &leftAny](const std::wstring& path, int error) {
        context.AddRestartRemovals({path});
        context.Log(L"removal: left to the next restart: " + Quoted(path) + L" (" +
                    ErrorText(error) + L")");
        leftAny = true;
    };
    // Counted per folder of the installation and once for its loose files: one line for each,
    // never one per file.
    std::uintmax_t files = 0;
    for (const std::wstring& name : WithoutTrailingSeparator(folder).ListNames()) {
        context.Checkpoint();
        const Directory entry = folder.Join(name);
        switch (entry.GetType()) {
        case EntryType::Missing:
            break; // vanished since the listing
        case EntryType::Directory: {
            const std::uintmax_t removed =
                leaveHeld ? entry.RemoveTreeLeavingHeld(folder, note) : entry.RemoveTreeStrictly();
            context.Log(L"removal: folder " + Quoted(entry.Path()) + L": " +
                        Count(removed, L"entry", L"entries") + L" removed");
            break;
        }
        case EntryType::Other:
            if (SamePath(entry.Path(), ownPath)) {
                break;
            }
            if (leaveHeld) {
                files += entry.RemoveTreeLeavingHeld(folder, note);
            } else {
                entry.RemoveFile();
                ++files;
            }
            break;
        }
    }
    context.Log(L"removal: top of " + Quoted(WithoutTrailingSeparator(folder).Path()) + L": " +
                Count(files, L"file", L"files") + L" removed, the running program kept");
    // The folder itself goes last; normally its delayed removal takes it, but that stops at
    // the held entries. When the restart cannot take it, the run fails like for any entry that
    // would stay.
    if (leftAny) {
        const std::wstring self = WithoutTrailingSeparator(folder).Path();
        if (const int error = RemoveAtRestart(self, folder); error != 0) {
            throw FileError(L"register for the restart", self, error);
        }
        context.AddRestartRemovals({self});
        context.Log(L"removal: left to the next restart: " + Quoted(self) +
                    L" (it keeps what is left to the restart)");
    }
}

std::optional<std::wstring> RegistryFolder(const Config& config) {
    if (!config.Has(L"Registry")) {
        return std::nullopt;
    }
    return config.Get(L"Registry");
}

// The report address as configured, except the user part of its authority ("user:password@"),
// which may hold a password: the client never sends it, and the log never shows it.
std::wstring AddressForLog(const std::wstring& address) {
    const std::size_t scheme = address.find(L"://");
    const std::size_t start = scheme == std::wstring::npos ? 0 : scheme + 3;
    const std::size_t end = std::min(address.find_first_of(L"/?#", start), address.size());
    const std::size_t at = address.rfind(L'@', end == 0 ? 0 : end - 1);
    if (at == std::wstring::npos || at < start || at >= end) {
        return address;
    }
    return address.substr(0, start) + L"***" + address.substr(at);
}

std::wstring KeyName(const RegistryKey& key) {
    static const wchar_t* const roots[] = {L"HKEY_CURRENT_USER", L"HKEY_LOCAL_MACHINE",
                                           L"HKEY_CLASSES_ROOT"};
    const int root = static_cast<int>(key.GetRoot());
    return std::wstring(roots[root >= 0 && root <= 2 ? root : 0]) + L"\\" + key.GetSubkey() +
           (key.IsView64() ? L" (64-bit view)" : L"");
}

// A folder of the removal and what the log and a refusal call it; an empty folder is one the
// run skips (its base folder is unknown).
struct RemovedFolder {
    const wchar_t* what;
    Directory folder;
};

std::vector<RemovedFolder> RemovedFolders(const Context& context) {
    const auto fileSystem = context.GetFileSystem();
    const bool local = Known(fileSystem->GetSystemDirectory(SystemDirectory::LocalAppData));
    const Directory startMenu = fileSystem->GetProductDirectory(ProductDirectory::StartMenu);
    return {
        {L"folder being emptied", WithoutTrailingSeparator(context.GetOwnDirectory())},
        {L"installation folder", fileSystem->GetInstallDirectory()},
        {L"local data folder", context.GetLocalDataDirectory()},
        {L"roaming data folder", context.GetRoamingDataDirectory()},
        {L"temporary folder",
         local ? fileSystem->GetProductDirectory(ProductDirectory::Temp) : Directory()},
        {L"start-menu folder",
         Known(startMenu) ? startMenu.Join(context.GetSystemName()) : Directory()},
    };
}

std::vector<RemovedFolder> RemovedShortcuts(const Context& context) {
    const auto fileSystem = context.GetFileSystem();
    std::vector<RemovedFolder> shortcuts{
        {L"desktop shortcut", fileSystem->GetSystemDirectory(SystemDirectory::Desktop)},
        {L"start-up shortcut", fileSystem->GetSystemDirectory(SystemDirectory::Startup)},
        {L"start-menu shortcut", fileSystem->GetProductDirectory(ProductDirectory::StartMenu)}};
    for (RemovedFolder& shortcut : shortcuts) {
        if (Known(shortcut.folder)) {
            shortcut.folder = shortcut.folder.Join(context.GetShortcutName());
        }
    }
    return shortcuts;
}

// Removes a data folder quietly and logs what it gave.
void RemoveQuietly(const Context& context, const wchar_t* what, const Directory& folder) {
    const std::uintmax_t removed = folder.RemoveTreeQuietly();
    if (removed == static_cast<std::uintmax_t>(-1)) {
        context.Log(std::wstring(L"removal: ") + what + L" " + Quoted(folder.Path()) +
                    L" not removed completely (what could not be removed stays)");
    } else {
        context.Log(std::wstring(L"removal: ") + what + L" " + Quoted(folder.Path()) + L": " +
                    Count(removed, L"entry", L"entries") + L" removed");
    }
}

} // namespace

void CheckLogLocation(const Context& context, const std::wstring& logPath) {
    std::vector<RemovedFolder> targets = RemovedFolders(context);
    const std::vector<RemovedFolder> shortcuts = RemovedShortcuts(context);
    targets.insert(targets.end(), shortcuts.begin(), shortcuts.end());
    for (const RemovedFolder& target : targets) {
        if (!target.folder.Empty() && LiesWithin(logPath, target.folder.Path())) {
            throw RemovalRefused(L"refusing the log file \"" + OnOneLine(logPath) +
                                 L"\": it lies in the " + target.what + L" \"" +
                                 OnOneLine(target.folder.Path()) +
                                 L"\", which the run removes; nothing was removed");
        }
    }
}

void LogRemovalTargets(const Context& context) {
    for (const RemovedFolder& target : RemovedFolders(context)) {
        context.Log(std::wstring(target.what) + L": " +
                    (target.folder.Empty() ? L"unknown (skipped)" : Quoted(target.folder.Path())));
    }
    for (const RemovedFolder& shortcut : RemovedShortcuts(context)) {
        context.Log(
            std::wstring(shortcut.what) + L": " +
            (shortcut.folder.Empty() ? L"unknown (skipped)" : Quoted(shortcut.folder.Path())));
    }
    const auto config = context.GetConfig();
    const std::wstring& systemName = context.GetSystemName();
    context.Log(L"product key: " +
                KeyName(ProductKey(systemName, RegistryFolder(*config), context.IsX64())));
    context.Log(L"installed-programs entry: " +
                KeyName(UninstallEntryKey(systemName, context.IsX64())));
    context.Log(L"autostart value: " + KeyName(AutostartKey()) + L", value " + Quoted(systemName));
}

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
        RemoveQuietly(*context, L"local data folder",
                      Below(context->GetLocalDataDirectory(), local));
    }
    context->Checkpoint();
    if (Known(roaming)) {
        RemoveQuietly(*context, L"roaming data folder",
                      Below(context->GetRoamingDataDirectory(), roaming));
    }
    // The temporary folder is LocalAppData's "Temp".
    const Directory temp = fileSystem->GetSystemDirectory(SystemDirectory::Temp);
    context->Checkpoint();
    if (Known(local)) {
        RemoveQuietly(*context, L"temporary folder",
                      Below(fileSystem->GetProductDirectory(ProductDirectory::Temp), temp));
    }

    const Directory desktop = fileSystem->GetSystemDirectory(SystemDirectory::Desktop);
    const Directory startup = fileSystem->GetSystemDirectory(SystemDirectory::Startup);
    const Directory startMenu = fileSystem->GetProductDirectory(ProductDirectory::StartMenu);
    for (const Directory& base : {desktop, startup, startMenu}) {
        context->Checkpoint();
        if (Known(base)) {
            const Directory link = Below(base.Join(shortcut), base);
            // Only for the log: an entry that cannot even be looked at counts as present, and
            // its removal then says what is wrong with it.
            bool present = true;
            try {
                present = link.GetType() != EntryType::Missing;
            } catch (const FileError&) {
            }
            link.RemoveFile();
            context->Log(L"removal: shortcut " + Quoted(link.Path()) +
                         (present ? L" removed" : L" not present"));
        }
    }
    context->Checkpoint();
    if (Known(startMenu)) {
        RemoveQuietly(*context, L"start-menu folder", Below(startMenu.Join(systemName), startMenu));
    }

    context->Checkpoint();
    const auto config = context->GetConfig();
    const std::wstring report =
        ProductKey(systemName, RegistryFolder(*config), context->IsX64()).ReadString(L"report");
    if (report.empty()) {
        context->Log(L"report: no address in the product key, nothing sent");
    } else {
        // The address as configured, never a body: only its length.
        context->Log(L"report: PUT to " + Quoted(AddressForLog(report)));
        const wnet::event_outcome sent = wnet::report_uninstalled(report);
        if (!sent.session) {
            context->Log(L"report: the HTTP session could not be opened, nothing sent");
        } else {
            context->Log(L"report: body " + std::to_wstring(sent.body_length) +
                         L" bytes, HTTP status " + std::to_wstring(sent.status) +
                         (sent.error != 0 ? L", " + ErrorText(static_cast<int>(sent.error))
                                          : std::wstring()) +
                         (sent.succeeded() ? L" (accepted)" : L" (not accepted; the run goes on)"));
        }
    }
    const auto deleteTree = [&context](RegistryKey key, RegistryKey probe) {
        const bool present = probe.Open(false);
        const bool deleted = key.DeleteTree();
        context->Log(L"removal: key " + KeyName(key) +
                     (!present  ? L" not present"
                      : deleted ? L" deleted"
                                : L" NOT deleted"));
    };
    deleteTree(ProductKey(systemName, RegistryFolder(*config), context->IsX64()),
               ProductKey(systemName, RegistryFolder(*config), context->IsX64()));
    deleteTree(UninstallEntryKey(systemName, context->IsX64()),
               UninstallEntryKey(systemName, context->IsX64()));

    context->MarkUninstalled();
}

void AutostartRemovalStep(const std::shared_ptr<Context>& context, const ProgressCallback&) {
    if (context->IsUninstalled()) {
        RegistryValueKind kind = RegistryValueKind::None;
        std::uint32_t size = 0;
        RegistryKey probe = AutostartKey();
        const bool present =
            probe.Open(false) && probe.QueryValue(context->GetSystemName(), kind, nullptr, size);
        RegistryKey key = AutostartKey();
        const bool deleted = key.DeleteValue(context->GetSystemName());
        context->Log(L"removal: autostart value " + Quoted(context->GetSystemName()) + L" of " +
                     KeyName(key) +
                     (!present  ? L" not present"
                      : deleted ? L" deleted"
                                : L" NOT deleted"));
    }
}
