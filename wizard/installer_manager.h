#pragma once

#include <memory>

#include "flow/install_settings.h"
#include "flow/offer_list.h"
#include "ui/screen_manager.h"

class BeginScreen;
class EndScreen;
class IClient;
class OfferScreen;
class ProcessScreen;
class SettingsScreen;

/// The install flow: begin, settings, progress, end and (when the client has offers) offer
/// screens; restarts the program elevated when installing needs rights it lacks, and starts the
/// installed product at the end.
class InstallerManager : public ScreenManager {
public:
    /// Takes the process, the launch control, the settings, the offers and whether elevation is
    /// needed from client; builds no screens yet.
    InstallerManager(const ProductTexts& texts, IClient& client);
    ~InstallerManager() override;

    /// The screens, owned by the container panel; null before Attach (offer also when the
    /// client has no offers).
    BeginScreen* GetBeginScreen() const { return begin; }
    SettingsScreen* GetSettingsScreen() const { return settingsScreen; }
    OfferScreen* GetOfferScreen() const { return offer; }
    ProcessScreen* GetProcessScreen() const { return progress; }
    EndScreen* GetEndScreen() const { return end; }

protected:
    /// Creates the five screens, wires them, opens the screen a restart asked for and places
    /// the window.
    void BuildScreens(wxBoxSizer* sizer) override;

private:
    void WireActions();
    /// Switches to the progress screen and starts the task list; the window refuses to close.
    void StartInstall();
    /// Saves screenName and the window position for an elevated restart and closes the window.
    void RestartElevated(const wchar_t* screenName);
    /// Closes the window and starts the installed product, once: clicks already queued when the
    /// window began to close (a double click, a held key) start nothing more.
    void LaunchAndClose();

    std::shared_ptr<InstallSettings> settings;
    std::shared_ptr<OfferList> offers;
    bool needsElevation = false;
    bool launched = false;
    BeginScreen* begin = nullptr;
    SettingsScreen* settingsScreen = nullptr;
    OfferScreen* offer = nullptr;
    ProcessScreen* progress = nullptr;
    EndScreen* end = nullptr;
};
