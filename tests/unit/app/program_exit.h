#pragma once

#include <wx/app.h>

#include "app/app.h"
#include "flow/client.h"

namespace testing_support {

/// Runs the program's own exit handler (App::OnExit) for client, as the toolkit runs it when the
/// window has closed or the session ends, while the test's application object stays the
/// toolkit's. Its return value.
inline int RunProgramExitHandler(IClient& client) {
    IClient& previous = GetClient();
    UseClient(client);
    wxAppConsole* const testApp = wxAppConsole::GetInstance();
    int code = 0;
    {
        App program({});             // makes itself the toolkit's application object
        wxApp::SetInstance(testApp); // which the test's stays
        code = program.OnExit();
    }
    wxApp::SetInstance(testApp); // the program's object cleared it when it went
    UseClient(previous);
    return code;
}

} // namespace testing_support
