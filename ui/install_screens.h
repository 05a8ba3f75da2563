#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "flow/install_settings.h"
#include "ui/screen.h"

class wxGenericHyperlinkCtrl;
class wxPanel;
class wxSizer;
class wxTextCtrl;
class wxWindow;
class CheckBox;
class StyledButton;

/// The first page of an install: the product (logo, name, tag line, free badge, description,
/// selling points), the legal notice with its links, the front option, and the choice between
/// "Install" (primaryAction) and "Custom installation" (customAction).
class BeginScreen : public Screen {
public:
    BeginScreen(ScreenManager* manager, std::shared_ptr<InstallSettings> installSettings);
    ~BeginScreen() override;

    /// The width the texts of the right column (description, notes, front option) wrap to.
    static constexpr int TextWidth = 394;

    /// Invoked (as a copy) by the "Custom installation" link.
    std::function<void()> customAction;
    /// Where the front option is stored.
    std::shared_ptr<InstallSettings> settings;

    /// Controls the tests reach.
    StyledButton* GetInstallButton() const { return installButton; }
    wxGenericHyperlinkCtrl* GetCustomLink() const { return customLink; }
    /// The front option's check box; null without a front option.
    CheckBox* GetFrontOption() const { return frontOption; }
    /// The free badge; null when the product is not free.
    wxWindow* GetBadge() const { return badge; }
    /// The legal links; null when the settings have no such address.
    wxWindow* GetLicenseLink() const { return licenseLink; }
    wxWindow* GetPrivacyLink() const { return privacyLink; }

private:
    StyledButton* installButton = nullptr;
    wxGenericHyperlinkCtrl* customLink = nullptr;
    wxWindow* licenseLink = nullptr;
    wxWindow* privacyLink = nullptr;
    CheckBox* frontOption = nullptr;
    wxWindow* badge = nullptr;
};

/// The custom installation page: the installation folder with "Browse", the optional options
/// and the required components, "Back" (backAction) and "Install" (primaryAction).
class SettingsScreen : public Screen {
public:
    SettingsScreen(ScreenManager* manager, std::shared_ptr<InstallSettings> installSettings);
    ~SettingsScreen() override;

    // Spacings: side margin; gap around the title; gap in the folder section and after the
    // separator; gap after the folder section; gap before and inside the required block;
    // "Browse" height, minimum width, inset and corner radius; footer side gap.
    const int sideMargin = 40;
    const int titleGap = 13;
    const int folderGap = 16;
    const int folderSectionGap = 26;
    const int requiredGap = 18;
    const int browseHeight = 32;
    const int browseMinWidth = 100;
    const int browseInset = 16;
    const int browseRadius = 2;
    const int footerGap = 40;

    /// Invoked (as a copy) by the "Back" link.
    std::function<void()> backAction;
    /// Where the folder and the options are stored.
    std::shared_ptr<InstallSettings> settings;
    /// The read-only folder field.
    wxTextCtrl* folderText = nullptr;

    /// Runs the folder dialog and shows what the settings return afterwards.
    void Browse();

    /// Controls the tests reach.
    StyledButton* GetInstallButton() const { return installButton; }
    StyledButton* GetBrowseButton() const { return browseButton; }
    /// The option check boxes, then the required ones, in order.
    const std::vector<CheckBox*>& GetCheckBoxes() const { return checkBoxes; }

private:
    wxSizer* CreateFolderSection(wxWindow* content);

    StyledButton* installButton = nullptr;
    StyledButton* browseButton = nullptr;
    std::vector<CheckBox*> checkBoxes;
};

/// Asks the user for a folder: the chosen path, or nothing when the user cancels. The default
/// shows the toolkit's directory dialog. Tests replace it: GTK's native dialog cannot be
/// answered from a modal-dialog hook.
using FolderChooser = std::function<std::optional<std::wstring>()>;
/// Replaces the folder chooser of "Browse"; returns the previous one.
FolderChooser SetFolderChooser(FolderChooser chooser);

/// Adds one bulleted row per info line of the product texts of manager to sizer.
void AddInfoLines(ScreenManager& manager, wxWindow* parent, wxSizer* sizer);
/// Adds one check box per option to sizer, 18 pixels apart; toggling stores the state through
/// settings, and unchecking a required one asks first. Returns the check boxes.
std::vector<CheckBox*> AddOptionCheckBoxes(wxWindow* parent, wxSizer* sizer,
                                           const std::vector<InstallOption>& options, bool required,
                                           const std::shared_ptr<InstallSettings>& settings);
/// The folder field: a BlueGrey50 panel holding a read-only, borderless text control with the
/// settings' folder. field receives the text control.
wxPanel* CreateFolderField(wxWindow* parent, const std::wstring& folder, wxTextCtrl*& field);
