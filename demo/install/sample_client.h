#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "flow/client.h"
#include "flow/install_settings.h"
#include "flow/offer_list.h"

// The sample install client of the install demo: it installs a small stand-in of the product
// (program, driver files, a copy of the uninstaller, data folders, shortcuts, registry entries)
// so that the install flow runs for real and the uninstaller has something to remove.

/// The sample's settings: the installation folder, two optional shortcuts, the autostart entry
/// as the begin screen's option and one required component. Remembers every answer.
class SampleSettings : public InstallSettings {
public:
    /// folder is the folder shown first.
    explicit SampleSettings(std::wstring folder);

    std::wstring GetFolder() override;
    void SetFolder(const std::wstring& chosen) override;
    std::vector<InstallOption> GetOptions() override;
    std::vector<InstallOption> GetRequiredOptions() override;
    void SetOption(const std::wstring& key, bool checked) override;
    InstallOption GetFrontOption() override;
    std::wstring GetLicenseUrl() override;
    std::wstring GetPrivacyUrl() override;
    bool IsFree() override;

    /// The stored state of the option key (its initial state until SetOption).
    bool IsChecked(const std::wstring& key) const;

    /// Option keys.
    static constexpr const wchar_t* desktopKey = L"desktop";
    static constexpr const wchar_t* menuKey = L"menu";
    static constexpr const wchar_t* autostartKey = L"autostart";
    static constexpr const wchar_t* firewallKey = L"firewall";

private:
    std::wstring folder;
    std::map<std::wstring, bool> states;
};

/// Two offer pages served from memory, then none. Remembers the answers it got.
class SampleOffers : public OfferList {
public:
    /// pages are the addresses to serve, in order.
    explicit SampleOffers(std::vector<std::wstring> pages);

    std::wstring NextOffer(OfferAnswer answer) override;

    /// The answers received so far, in order.
    const std::vector<OfferAnswer>& Answers() const { return answers; }

private:
    std::vector<std::wstring> pages;
    std::size_t next = 0;
    std::vector<OfferAnswer> answers;
};

/// The addresses of the sample's two offer pages (the "memory" scheme).
std::vector<std::wstring> SampleOfferAddresses();

/// The client of the install demo: kind Install, named "Installer".
class SampleInstaller : public Client {
public:
    SampleInstaller();

    /// Names the product for the launch control, creates the settings and the offer list and
    /// fills the task list with the install steps.
    bool Prepare() override;
    /// Nothing is left to do at exit.
    void Complete() override {}

    /// The settings object, empty before Prepare.
    std::shared_ptr<SampleSettings> GetSampleSettings() const { return sampleSettings; }

private:
    std::shared_ptr<SampleSettings> sampleSettings;
};

/// The install step: writes the sample product's files, data folders, shortcuts and registry
/// entries as settings describe them, reporting progress per part. Raises ProcessException
/// when a part cannot be written.
void InstallSampleProduct(const std::shared_ptr<Context>& context, SampleSettings& settings,
                          const ProgressCallback& progress);
