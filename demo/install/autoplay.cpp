#include "demo/install/autoplay.h"

#include <wx/hyperlink.h>
// After the general header, which it needs.
#include <wx/generic/hyperlink.h>

#include <wx/timer.h>

#include "ui/end_screen.h"
#include "ui/install_screens.h"
#include "ui/offer_screen.h"
#include "ui/styled_button.h"
#include "wizard/installer_manager.h"

namespace {

void Press(wxWindow* control) {
    if (auto* link = dynamic_cast<wxGenericHyperlinkCtrl*>(control)) {
        wxHyperlinkEvent event(link, link->GetId(), link->GetURL());
        link->GetEventHandler()->ProcessEvent(event);
        return;
    }
    wxCommandEvent event(wxEVT_BUTTON, control->GetId());
    event.SetEventObject(control);
    control->GetEventHandler()->ProcessEvent(event);
}

/// One press per tick on whatever the flow shows; stops with the window.
class Autoplay : public wxTimer {
public:
    explicit Autoplay(InstallerManager& installer) : manager(installer) {}

    void Notify() override {
        Screen* current = manager.GetCurrent();
        if (current == manager.GetBeginScreen()) {
            Press(manager.GetBeginScreen()->GetCustomLink());
        } else if (current == manager.GetSettingsScreen()) {
            Press(manager.GetSettingsScreen()->GetInstallButton());
        } else if (current == manager.GetEndScreen()) {
            Press(manager.GetEndScreen()->FindWindow("button"));
        } else if (current == manager.GetOfferScreen()) {
            OfferScreen* offer = manager.GetOfferScreen();
            Press(offersAnswered++ == 0 ? offer->GetAcceptButton() : offer->GetDeclineButton());
        }
        // The progress screen moves on by itself.
    }

private:
    InstallerManager& manager;
    int offersAnswered = 0;
};

} // namespace

void StartAutoplay(InstallerManager& manager, int stepMilliseconds) {
    // Lives until the program ends; the window's end stops the event loop and with it the
    // timer.
    static Autoplay* autoplay = nullptr;
    delete autoplay;
    autoplay = new Autoplay(manager);
    autoplay->Start(stepMilliseconds);
}
