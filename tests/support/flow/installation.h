#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "flow/context.h"
#include "support/system/registry_seed.h"
#include "support/system/sandbox.h"
#include "system/registry.h"

namespace testing_support {

// A seeded installation of a product with a unique name (so that runs under Wine, which use
// the prefix's real folders and registry, do not meet each other): the installation folder
// with the uninstaller, the product and a subfolder; the data, temporary and start-menu
// folders; the shortcuts; the product key, the installed-programs entry and the autostart
// value; and neighbours that must survive. The unit tests run the removal step on it, the
// end-to-end tests the real program.
struct Installation {
    Sandbox sandbox;
    std::wstring systemName = UniqueName(L"PellamorTest");
    std::wstring displayName = L"Olvaren " + systemName;
    std::shared_ptr<Context> context;
    Directory install;
    std::wstring ownPath;

    Installation() {
        install = Directory(sandbox.Path(L"programs")).Join(systemName);
        ownPath = install.Join(L"PellamorUninstaller" + ProgramExtension()).Path();
        auto options = std::make_shared<ConfigDictionary>(ConfigDictionary{
            {L"0", ownPath}, {L"SystemName", systemName}, {L"AppData", L"OlvarenTest"}});
        auto config = std::make_shared<ConfigLibrary>(
            std::vector<std::shared_ptr<Config>>{options, builtInConfig});
        context = std::make_shared<Context>(config, displayName);
    }

    Directory System(SystemDirectory id) const {
        return context->GetFileSystem()->GetSystemDirectory(id);
    }
    Directory StartMenu() const {
        return context->GetFileSystem()->GetProductDirectory(ProductDirectory::StartMenu);
    }
    Directory Shortcut(const Directory& base) const {
        return base.Join(context->GetShortcutName());
    }
    std::wstring ProductSubkey() const { return L"SOFTWARE\\OlvarenReg\\" + systemName; }
    std::wstring UninstallSubkey() const {
        return L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + systemName;
    }
    static std::wstring RunSubkey() { return L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run"; }

    void Seed() {
        context->GetConfig()->Set(L"Registry", L"OlvarenReg");
        WriteTextFile(ownPath, "uninstaller");
        WriteTextFile(install.Join(L"pellamor.exe").Path(), "product");
        WriteTextFile(install.Join(L"drivers").Join(L"db.bin").Path(), "db");
        WriteTextFile(context->GetLocalDataDirectory().Join(L"cache.dat").Path(), "l");
        WriteTextFile(context->GetRoamingDataDirectory().Join(L"settings.ini").Path(), "r");
        WriteTextFile(System(SystemDirectory::Temp).Join(systemName).Join(L"t.tmp").Path(), "t");
        for (const auto& base :
             {System(SystemDirectory::Desktop), System(SystemDirectory::Startup), StartMenu()}) {
            WriteTextFile(Shortcut(base).Path(), "lnk");
        }
        WriteTextFile(StartMenu().Join(systemName).Join(L"Uninstall.lnk").Path(), "lnk");
        // Neighbours that must survive.
        WriteTextFile(sandbox.Path(L"programs/Other/keep.txt"), "k");
        WriteTextFile(context->GetLocalDataDirectory().RemoveFileName().Join(L"Other.dat").Path(),
                      "k");
        SeedRegistryString(RegistryRoot::CurrentUser, ProductSubkey(), L"version", L"3.4", false);
        SeedRegistryString(RegistryRoot::CurrentUser, UninstallSubkey(), L"DisplayName",
                           displayName, false);
        SeedRegistryString(RegistryRoot::CurrentUser, RunSubkey(), systemName, L"x", false);
    }

    /// Stores the address the removal reports to.
    void SeedReport(const std::wstring& url) {
        SeedRegistryString(RegistryRoot::CurrentUser, ProductSubkey(), L"report", url, false);
    }

    /// The product's per-user folders (data, temporary, start-menu folder).
    std::vector<Directory> Targets() const {
        return {context->GetLocalDataDirectory(), context->GetRoamingDataDirectory(),
                System(SystemDirectory::Temp).Join(systemName), StartMenu().Join(systemName)};
    }
    bool AnyTargetLeft() const {
        const auto targets = Targets();
        return std::any_of(targets.begin(), targets.end(),
                           [](const Directory& folder) { return Exists(folder.Path()); });
    }
    bool AllTargetsLeft() const {
        const auto targets = Targets();
        return std::all_of(targets.begin(), targets.end(),
                           [](const Directory& folder) { return Exists(folder.Path()); });
    }
    /// Whether any / all of the product key, the installed-programs entry and the autostart
    /// value are still there.
    bool AnyKeyLeft() const {
        return KeyExists(ProductSubkey()) || KeyExists(UninstallSubkey()) || AutostartValueExists();
    }
    bool AllKeysLeft() const {
        return KeyExists(ProductSubkey()) && KeyExists(UninstallSubkey()) && AutostartValueExists();
    }

    bool KeyExists(const std::wstring& subkey) const {
        return RegistryKey({subkey}, RegistryRoot::CurrentUser, false).Open(false);
    }
    bool AutostartValueExists() const {
        RegistryValueKind kind = RegistryValueKind::None;
        std::uint32_t size = 0;
        RegistryKey key({RunSubkey()}, RegistryRoot::CurrentUser, false);
        return key.Open(false) && key.QueryValue(systemName, kind, nullptr, size);
    }

    ~Installation() {
        // Under Wine the registry and the user folders are shared with other runs.
        RegistryKey({ProductSubkey()}, RegistryRoot::CurrentUser, false).DeleteTree();
        RegistryKey({UninstallSubkey()}, RegistryRoot::CurrentUser, false).DeleteTree();
        AutostartKey().DeleteValue(systemName);
        Directory(context->GetLocalDataDirectory()).RemoveTreeQuietly();
        Directory(context->GetRoamingDataDirectory()).RemoveTreeQuietly();
        System(SystemDirectory::Temp).Join(systemName).RemoveTreeQuietly();
        for (const auto& base :
             {System(SystemDirectory::Desktop), System(SystemDirectory::Startup), StartMenu()}) {
            Shortcut(base).RemoveTreeQuietly();
        }
        StartMenu().Join(systemName).RemoveTreeQuietly();
    }
};

} // namespace testing_support
