#pragma once

// wx/ipc.h picks DDE or sockets from the platform macros but does not include the header that
// defines them: without wx/defs.h first, a Windows build would mix the two (a crash).
#include <wx/defs.h>
#include <wx/ipc.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

/// Whether another instance of the program runs for this user. Takes this instance's guard
/// on first call; when the guard cannot be created the program counts as the only instance.
bool IsAnotherInstanceRunning();

/// Asks the running instance to restore its window ("raise"); sends nothing when no
/// connection can be made.
void RaiseRunningInstance();

/// Serves "raise" requests of later instances for window (replacing an earlier server).
void StartRaiseServer(wxTopLevelWindow* window);

/// Withdraws the raise server, then releases the instance guard (at exit, before a restarted
/// instance may need either). Must run while the toolkit is still up: on every way out of
/// start-up and in the exit handler, never from a static destructor.
void StopSingleInstance();

/// The first instance's end of the "raise" service: every connection it accepts acts on its
/// window.
class TServer : public wxServer {
public:
    ~TServer() override;

    /// Any topic is accepted; the connection acts on this server's window.
    wxConnectionBase* OnAcceptConnection(const wxString& topic) override;

    /// The window to restore. Clears itself when the window is deleted, so a request that
    /// arrives after that touches nothing.
    wxWeakRef<wxTopLevelWindow> window;
};

/// One accepted connection of the raise service.
class TConnection : public wxConnection {
public:
    ~TConnection() override;

    /// "raise" on "a_topic" un-minimises the window (nothing more); anything else is accepted
    /// and ignored.
    bool OnExec(const wxString& topic, const wxString& command) override;

    /// The window to restore, copied from the server; clears itself like the server's.
    wxWeakRef<wxTopLevelWindow> window;
};
