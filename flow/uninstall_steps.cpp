#include "flow/uninstall_steps.h"

#include <optional>

#include "flow/context.h"
#include "net/event.h"
#include "system/registry.h"

namespace {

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

void EmptyInstallFolder(const Context& context) {
    const std::wstring ownPath = context.GetOwnPath();
    const Directory folder = context.GetOwnDirectory();
    for (const std::wstring& name : WithoutTrailingSeparator(folder).ListNames()) {
        const Directory entry = folder.Join(name);
        switch (entry.GetType()) {
        case EntryType::Missing:
            break; // vanished since the listing
        case EntryType::Directory:
            entry.RemoveTreeStrictly();
            break;
        case EntryType::Other:
            if (!SamePath(entry.Path(), ownPath)) {
                entry.RemoveFile();
            }
            break;
        }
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

void RemovalStep(const std::shared_ptr<Context>& context, const ProgressCallback&) {
    EmptyInstallFolder(*context);

    const auto fileSystem = context->GetFileSystem();
    const std::wstring& systemName = context->GetSystemName();
    const std::wstring shortcut = context->GetShortcutName();

    if (Known(fileSystem->GetSystemDirectory(SystemDirectory::LocalAppData))) {
        context->GetLocalDataDirectory().RemoveTreeQuietly();
    }
    if (Known(fileSystem->GetSystemDirectory(SystemDirectory::RoamingAppData))) {
        context->GetRoamingDataDirectory().RemoveTreeQuietly();
    }
    // The temporary folder is LocalAppData's "Temp".
    if (Known(fileSystem->GetSystemDirectory(SystemDirectory::LocalAppData))) {
        fileSystem->GetProductDirectory(ProductDirectory::Temp).RemoveTreeQuietly();
    }

    const Directory desktop = fileSystem->GetSystemDirectory(SystemDirectory::Desktop);
    const Directory startup = fileSystem->GetSystemDirectory(SystemDirectory::Startup);
    const Directory startMenu = fileSystem->GetProductDirectory(ProductDirectory::StartMenu);
    for (const Directory& base : {desktop, startup, startMenu}) {
        if (Known(base)) {
            base.Join(shortcut).RemoveFile();
        }
    }
    if (Known(startMenu)) {
        startMenu.Join(systemName).RemoveTreeQuietly();
    }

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
