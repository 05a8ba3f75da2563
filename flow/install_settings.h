#pragma once

#include <string>
#include <vector>

/// One install option: its identity, its English message identifier and its initial state.
struct InstallOption {
    /// Identity passed back through InstallSettings::SetOption.
    std::wstring key;
    /// English message identifier, shown translated.
    std::wstring text;
    /// Initial state of its check box.
    bool checked = false;
};

/// What the install screens show and store: the folder, the options, the legal addresses.
/// Supplied by an install client; the screens read it while they are built and write every
/// change through it.
class InstallSettings {
public:
    virtual ~InstallSettings() = default;
    /// The installation folder to show.
    virtual std::wstring GetFolder() = 0;
    /// Stores the folder the user chose.
    virtual void SetFolder(const std::wstring& folder) = 0;
    /// The optional options of the settings screen.
    virtual std::vector<InstallOption> GetOptions() = 0;
    /// The required additional components.
    virtual std::vector<InstallOption> GetRequiredOptions() = 0;
    /// Stores the state of the option named key.
    virtual void SetOption(const std::wstring& key, bool checked) = 0;
    /// The option of the begin screen; an empty key means none.
    virtual InstallOption GetFrontOption() = 0;
    /// Address of the licence agreement; empty means no link.
    virtual std::wstring GetLicenseUrl() = 0;
    /// Address of the privacy policy; empty means no link.
    virtual std::wstring GetPrivacyUrl() = 0;
    /// Whether the begin screen shows the free badge.
    virtual bool IsFree() = 0;
};
