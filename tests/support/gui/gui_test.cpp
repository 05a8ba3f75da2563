// The entry of the window tests: GoogleTest inside a toolkit application object, so that the
// tests create windows and pump events themselves (wxWidgets' own tests do the same). Runs on
// the display that tests/support/gui/with-display.sh provides.
#include "support/gui/gui_test.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/log.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

namespace testing_support {

void Pump() {
    wxTheApp->Yield(true);
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
}

void PumpFor(double seconds) {
    PumpUntil([] { return false; }, seconds);
}

void Click(wxWindow* window) {
    wxUIActionSimulator simulator;
    const wxRect area = window->GetScreenRect();
    const wxPoint centre(area.x + area.width / 2, area.y + area.height / 2);
    simulator.MouseMove(centre);
    // The window must see the pointer arrive before the button goes down.
    PumpUntil([&] { return wxGetMousePosition() == centre; }, 2.0);
    PumpFor(0.05);
    simulator.MouseDown();
    PumpFor(0.05);
    simulator.MouseUp();
    PumpFor(0.1);
}

void PressKey(int keyCode, int modifiers) {
    wxUIActionSimulator simulator;
    simulator.Char(keyCode, modifiers);
    PumpFor(0.1);
}

bool HasFocus(const wxWindow* window) {
    return wxWindow::FindFocus() == window;
}

} // namespace testing_support

namespace {

class TestApp : public wxApp {
public:
    bool OnInit() override { return true; }
    int OnRun() override { return RUN_ALL_TESTS(); }
};

} // namespace

wxIMPLEMENT_APP_NO_MAIN(TestApp);

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) {
        return RUN_ALL_TESTS(); // a listing needs no display
    }
    wxSetAssertHandler(nullptr);
    wxLog::EnableLogging(false); // no toolkit message boxes in a test
    return wxEntry(argc, argv);
}
