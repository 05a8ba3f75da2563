// The reference of the start-up benchmark: a bare frame of the same toolkit and size as the
// uninstaller's window, with one panel, which writes "painted" to standard output once the
// panel has been drawn for the first time and then closes.
#include <cstdio>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/panel.h>

namespace {

class BareFrameApp : public wxApp {
public:
    bool OnInit() override {
        auto* frame =
            new wxFrame(nullptr, wxID_ANY, "bare frame", wxDefaultPosition, wxSize(800, 600));
        auto* panel = new wxPanel(frame);
        panel->Bind(wxEVT_PAINT, [this, frame](wxPaintEvent& event) {
            event.Skip();
            if (!painted) {
                painted = true;
                std::fputs("painted\n", stdout);
                std::fflush(stdout);
                CallAfter([frame] { frame->Close(); });
            }
        });
        frame->Show();
        return true;
    }

private:
    bool painted = false;
};

} // namespace

wxIMPLEMENT_APP_NO_MAIN(BareFrameApp);

int main(int argc, char** argv) {
    wxSetAssertHandler(nullptr);
    wxLog::SetLogLevel(wxLOG_Info);
    return wxEntry(argc, argv);
}
