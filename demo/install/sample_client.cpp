/*
 * Carries out a sample installation on the real system and supplies the settings and offers that
 * go with it. Prepare creates the settings object and queues one progress step that shares it, so
 * the step installs by the choices held when it runs. InstallSampleProduct then goes through
 * files, data, shortcuts and registry in that order. A part that fails throws through Fail, which
 * skips the parts after it and leaves in place what was already written.
 */
#include "demo/install/sample_client.h"

#include <chrono>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "flow/context.h"
#include "flow/process_exception.h"
#include "support/system/registry_seed.h"
#include "system/registry.h"
#include "system/text.h"

namespace {

// Passes the text on as char8_t because a path built from plain char would be read in the system's
// narrow encoding, which on Windows need not be UTF-8.
std::filesystem::path NativePath(const std::wstring& path) {
    const std::string utf8 = ToUtf8(path);
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// Being noreturn, it lets callers end an error branch without a return. A message reads like
// "Installation error: cannot write /opt/demo/license.txt".
[[noreturn]] void Fail(const std::wstring& what, const std::wstring& path) {
    throw ProcessException(L"Installation error: " + what + L" " + path);
}

void MakeFolder(const Directory& folder) {
    std::error_code error;
    // Creates missing parents too, and a folder that already exists is no error, so installing
    // over an earlier copy passes.
    std::filesystem::create_directories(NativePath(folder.Path()), error);
    if (error) {
        Fail(L"cannot create", folder.Path());
    }
}

void WriteFile(const Directory& file, const std::string& content) {
    // Creating the parent here lets callers write "drivers/catalog.db" without a folder step of
    // their own.
    MakeFolder(file.RemoveFileName());
    std::ofstream out(NativePath(file.Path()), std::ios::binary | std::ios::trunc);
    out << content;
    // Buffered content may reach the disk only on close, so the stream is tested afterwards. The
    // same test catches a file that could not be opened.
    out.close();
    if (!out) {
        Fail(L"cannot write", file.Path());
    }
}

void SetValue(const RegistryKey& key, const std::wstring& name, const std::wstring& value) {
    if (!SeedRegistryString(key.GetRoot(), key.GetSubkey(), name, value, key.IsView64())) {
        Fail(L"cannot write the registry value", key.GetSubkey() + L"\\" + name);
    }
}

// Keeps "not configured" (nullopt) apart from "configured as empty" (an empty string), a
// difference that Get alone would lose.
std::optional<std::wstring> RegistryFolder(const Config& config) {
    if (!config.Has(L"Registry")) {
        return std::nullopt;
    }
    return config.Get(L"Registry");
}

// The installed uninstaller keeps the extension of this program's own file ("" natively,
// ".exe" on Windows), so that it runs on the same system.
std::wstring UninstallerFileName(const Context& context) {
    const std::wstring configured = context.GetConfig()->Get(L"Uninstaller");
    // "PellamorUninstaller.exe" gives the stem "PellamorUninstaller"; an own path without an
    // extension adds nothing, one ending in ".exe" adds that again. InstallFiles and
    // InstallRegistry both take the name from here, so the registered path matches the copied
    // file.
    const std::wstring stem = NativePath(configured).stem().wstring();
    return stem + NativePath(context.GetOwnPath()).extension().wstring();
}

// Stands in for the product's program: natively a script that notes how it was started.
const char* const productProgram = "#!/bin/sh\n"
                                   "echo \"started $*\" >\"$(dirname \"$0\")/launched.txt\"\n";

void InstallFiles(const Context& context, const Directory& folder) {
    const std::wstring exeName = context.GetConfig()->Get(L"MainExe");
    const Directory exe = folder.Join(exeName);
    WriteFile(exe, productProgram);
    std::error_code error;
    // With add, the read and write bits of the new file stay; the default would replace them with
    // the execute bits alone.
    std::filesystem::permissions(NativePath(exe.Path()),
                                 std::filesystem::perms::owner_exec |
                                     std::filesystem::perms::group_exec |
                                     std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::add, error);
    WriteFile(folder.Join(L"drivers").Join(L"catalog.db"), "driver database\n");
    WriteFile(folder.Join(L"drivers").Join(L"package.cab"), "signed package\n");
    WriteFile(folder.Join(L"settings.ini"), "version=3.4.0\n");
    WriteFile(folder.Join(L"license.txt"), "license\n");

    // The uninstaller travels with the installer: it sits in the folder named by "payload",
    // by default the installer's own.
    const std::wstring name = UninstallerFileName(context);
    const std::wstring payload = context.GetConfig()->Get(L"payload");
    const Directory source =
        payload.empty() ? context.GetOwnDirectory().Join(name) : Directory(payload).Join(name);
    const Directory target = folder.Join(name);
    // copy_file creates no folders, so it relies on the WriteFile calls above having made the
    // target folder. Without overwrite_existing, a second install into the same folder would fail
    // here.
    std::filesystem::copy_file(NativePath(source.Path()), NativePath(target.Path()),
                               std::filesystem::copy_options::overwrite_existing, error);
    if (error) {
        Fail(L"cannot copy the uninstaller from", source.Path());
    }
}

// An empty Directory means that there is no such place on this run, and it is skipped rather than
// treated as an error.
void InstallData(const Context& context) {
    for (const Directory& folder :
         {context.GetLocalDataDirectory(), context.GetRoamingDataDirectory()}) {
        if (!folder.Empty()) {
            WriteFile(folder.Join(L"state.dat"), "data\n");
        }
    }
    const Directory temp = context.GetFileSystem()->GetProductDirectory(ProductDirectory::Temp);
    if (!temp.Empty()) {
        WriteFile(temp.Join(L"state.dat"), "data\n");
    }
}

void InstallShortcuts(const Context& context, const SampleSettings& settings,
                      const Directory& folder) {
    FileSystem& files = *context.GetFileSystem();
    const std::string target = ToUtf8(folder.Join(context.GetConfig()->Get(L"MainExe")).Path());
    const std::string shortcut = "shortcut to " + target + "\n";
    auto place = [&](const Directory& base) {
        if (!base.Empty()) {
            WriteFile(base.Join(context.GetShortcutName()), shortcut);
        }
    };
    if (settings.IsChecked(SampleSettings::desktopKey)) {
        place(files.GetSystemDirectory(SystemDirectory::Desktop));
    }
    if (settings.IsChecked(SampleSettings::autostartKey)) {
        place(files.GetSystemDirectory(SystemDirectory::Startup));
    }
    // The menu folder gets the product's shortcut directly, while the uninstall shortcut goes into
    // a subfolder named after the system name, which WriteFile creates.
    if (settings.IsChecked(SampleSettings::menuKey)) {
        const Directory menu = files.GetProductDirectory(ProductDirectory::StartMenu);
        place(menu);
        if (!menu.Empty()) {
            WriteFile(menu.Join(context.GetSystemName()).Join(L"Uninstall Pellamor.lnk"),
                      "shortcut to the uninstaller\n");
        }
    }
}

void InstallRegistry(const Context& context, const SampleSettings& settings,
                     const Directory& folder) {
    const Config& config = *context.GetConfig();
    const std::wstring exe = folder.Join(config.Get(L"MainExe")).Path();
    const RegistryKey product =
        ProductKey(context.GetSystemName(), RegistryFolder(config), context.IsX64());
    SetValue(product, L"version", L"3.4.0");
    SetValue(product, L"path", folder.Path());
    if (settings.IsChecked(SampleSettings::firewallKey)) {
        SetValue(product, L"firewall", L"1");
    }
    // Tests for presence, so a report given with an empty value is written as well.
    if (config.Has(L"report")) {
        SetValue(product, L"report", config.Get(L"report"));
    }
    const RegistryKey entry = UninstallEntryKey(context.GetSystemName(), context.IsX64());
    SetValue(entry, L"DisplayName", context.GetDisplayName());
    SetValue(entry, L"UninstallString", folder.Join(UninstallerFileName(context)).Path());
    if (settings.IsChecked(SampleSettings::autostartKey)) {
        // The quotes keep a path with blanks in one piece, as in "C:\Program
        // Files\Demo\pellamor.exe" /tray. The same option also places the startup shortcut in
        // InstallShortcuts.
        SetValue(AutostartKey(), context.GetSystemName(), L"\"" + exe + L"\" /tray");
    }
}

} // namespace

// Copies the default of each option from the getters, so IsChecked is right even if SetOption is
// never called. As all four defaults are true, an untouched run installs everything.
SampleSettings::SampleSettings(std::wstring initialFolder) : folder(std::move(initialFolder)) {
    for (const auto& option : GetOptions()) {
        states[option.key] = option.checked;
    }
    for (const auto& option : GetRequiredOptions()) {
        states[option.key] = option.checked;
    }
    const InstallOption front = GetFrontOption();
    states[front.key] = front.checked;
}

std::wstring SampleSettings::GetFolder() {
    return folder;
}

// Stores the folder unchecked; InstallSampleProduct rejects an empty or relative one.
void SampleSettings::SetFolder(const std::wstring& chosen) {
    folder = chosen;
}

std::vector<InstallOption> SampleSettings::GetOptions() {
    return {{desktopKey, L"Add shortcut to desktop", true},
            {menuKey, L"Add shortcut to main menu", true}};
}

std::vector<InstallOption> SampleSettings::GetRequiredOptions() {
    return {{firewallKey, L"Add software to Windows Firewall white list", true}};
}

void SampleSettings::SetOption(const std::wstring& key, bool checked) {
    states[key] = checked;
}

InstallOption SampleSettings::GetFrontOption() {
    return {autostartKey, L"Add Program to System Startup in Windows", true};
}

std::wstring SampleSettings::GetLicenseUrl() {
    return L"https://www.olvaren.example/terms.html";
}

std::wstring SampleSettings::GetPrivacyUrl() {
    return L"https://www.olvaren.example/privacy_policies.html";
}

bool SampleSettings::IsFree() {
    return true;
}

// A key that was never stored counts as not checked, and find avoids adding it.
bool SampleSettings::IsChecked(const std::wstring& key) const {
    const auto found = states.find(key);
    return found != states.end() && found->second;
}

SampleOffers::SampleOffers(std::vector<std::wstring> offerPages) : pages(std::move(offerPages)) {}

std::wstring SampleOffers::NextOffer(OfferAnswer answer) {
    // Recorded before the end test, so the answer that ends the offers is kept too.
    answers.push_back(answer);
    if (answer == OfferAnswer::SkipAll || next >= pages.size()) {
        // Moving next to the end makes SkipAll final: later calls return "" whatever the answer.
        // Without it, two pages come out on the first two calls and "" from the third on.
        next = pages.size();
        return {};
    }
    return pages[next++];
}

std::vector<std::wstring> SampleOfferAddresses() {
    return {L"memory:offer-1.html", L"memory:offer-2.html"};
}

SampleInstaller::SampleInstaller() : Client(ClientKind::Install, L"Installer") {}

bool SampleInstaller::Prepare() {
    const Directory folder = context->GetFileSystem()->GetInstallDirectory();
    launchControl->SetProduct(GetConfig()->Get(L"MainExe"), folder.Path());
    sampleSettings = std::make_shared<SampleSettings>(folder.Path());
    settings = sampleSettings;
    // The key's mere presence turns the offers off, so even "/nooffers=0" does.
    if (!GetConfig()->Has(L"nooffers")) {
        offers = std::make_shared<SampleOffers>(SampleOfferAddresses());
    }
    // The lambda holds its own shared pointer, which keeps the settings alive until the step has
    // run and lets it see changes made after Prepare.
    const auto chosen = sampleSettings;
    tasks.Add(ProgressStep(
        [chosen](const std::shared_ptr<Context>& runContext, const ProgressCallback& progress) {
            InstallSampleProduct(runContext, *chosen, progress);
        }));
    return true;
}

void InstallSampleProduct(const std::shared_ptr<Context>& context, SampleSettings& settings,
                          const ProgressCallback& progress) {
    // A pause per part ("sample.delay", milliseconds) lets the demo show the progress.
    const auto delay = std::chrono::milliseconds(
        std::wcstol(context->GetConfig()->Get(L"sample.delay").c_str(), nullptr, 10));
    const Directory folder(settings.GetFolder());
    // Checked before anything is written, since a relative folder would depend on the current
    // directory.
    if (folder.Empty() || !Directory::IsAbsolute(folder.Path())) {
        Fail(L"not a folder:", folder.Path());
    }
    // Reports the finished share of the four parts: report(1) passes 0.25 and report(4) passes
    // 1.0. The callback may be empty.
    const auto report = [&](int done) {
        if (progress) {
            progress(static_cast<float>(done) / 4.0f);
        }
        // Without "sample.delay" the text is empty, wcstol yields 0 and there is no pause.
        std::this_thread::sleep_for(delay);
    };
    InstallFiles(*context, folder);
    report(1);
    InstallData(*context);
    report(2);
    InstallShortcuts(*context, settings, folder);
    report(3);
    // Comes last so that the uninstall entry appears only once the uninstaller it points to has
    // been copied.
    InstallRegistry(*context, settings, folder);
    report(4);
}
