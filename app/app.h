#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>

#include "config/config.h"
#include "flow/client.h"

class MainWindow;
class TranslateManager;
class ScreenManager;
struct ProductTexts;

/// Makes the flow controller of one kind of client from the product texts and the client.
using ScreenManagerFactory = std::shared_ptr<ScreenManager> (*)(const ProductTexts& texts,
                                                                IClient& client);

/// The flow controllers a program links, one per client kind. A program gives only the flows
/// its clients take, so that the others' screens (the install flow's web view among them) are
/// not linked into it; an empty entry means the program has no window for that kind.
struct ScreenManagerFactories {
    ScreenManagerFactory uninstall = nullptr;
    ScreenManagerFactory install = nullptr;

    /// The factory for a client of kind, or null.
    ScreenManagerFactory For(ClientKind kind) const {
        return kind == ClientKind::Install ? install : uninstall;
    }
};

/// The factory of one flow controller whose constructor takes the texts and the client.
template <class Manager>
std::shared_ptr<ScreenManager> MakeScreenManager(const ProductTexts& texts, IClient& client) {
    return std::make_shared<Manager>(texts, client);
}

/// The program's one client: the uninstaller's, created during static initialisation, unless
/// the program chose another with UseClient.
IClient& GetClient();
/// Makes programClient the program's client (another program built on this shell, such as the
/// install demo); call before the toolkit starts. programClient must outlive the run.
void UseClient(IClient& programClient);

/// Start-up steps shared by both application objects: the single-instance check, the product
/// texts, the system language and the client's Initialize with the command line's options
/// (which does all the work of a silent run). True when the window is to be shown. A failure
/// of the silent work is written to standard error as one line and sets the exit code to 1.
/// When it returns false it has released the single-instance guard.
bool StartUp(const ConfigDictionary& options);
/// The same, handing out the product texts it built for the window.
bool StartUp(const ConfigDictionary& options, ProductTexts& texts);

/// The start-up steps after Initialize for a run with a window: the translate manager and its
/// language-code listener, the branding colours, the screen manager of client's kind (made by
/// the matching entry of managers), the language-changed listener, the image handlers, the
/// main window (shown) and the raise server bound to it. The two managers are stored into
/// translateManager and screenManager. Null, with nothing built, when managers has no entry for
/// the client's kind.
MainWindow* OpenWindow(IClient& client, const ProductTexts& texts,
                       const ScreenManagerFactories& managers,
                       std::shared_ptr<TranslateManager>& translateManager,
                       std::shared_ptr<ScreenManager>& screenManager);

/// What the program does last, however it ends (the window closed, the session ending): asks a
/// running task list to stop at its next point between two entries and waits at most limit for
/// it and for every worker thread (StartWorker) to end, then lets client finish (the elevated
/// restart, or the delayed removal of its folder after a complete run). An ending session gives
/// the program a few seconds, and the process must not exit while the worker removes an entry.
/// False, and client not finished, when a task list or a worker still runs.
bool EndRun(IClient& client, std::chrono::milliseconds limit = std::chrono::seconds(5));

/// The exit code of a program that ended while its task list still ran (EndUnfinishedRun).
inline constexpr int unfinishedRunExitCode = 2;

/// Ends the process at once with unfinishedRunExitCode, without static destructors or the
/// toolkit's clean-up, which would free what the still running worker uses. Standard output and
/// error are flushed first.
[[noreturn]] void EndUnfinishedRun();

/// The process exit code to use instead of the toolkit's when a run failed, or 0.
int FailureExitCode();

/// The application object of a run with a window.
class App : public wxApp {
public:
    /// programManagers: the flow controllers the program links; the client's kind chooses one.
    explicit App(ScreenManagerFactories programManagers);
    /// Releases the screen manager, then the translate manager.
    ~App() override;

    /// The start-up with the options RunProgram parsed, then the window.
    bool OnInit() override;
    /// Releases the single-instance guard, then ends the run (EndRun); when the worker does not
    /// stop within the limit, ends the process at once (EndUnfinishedRun).
    int OnExit() override;

    /// Current language and catalog; empty until the window is built.
    std::shared_ptr<TranslateManager> translateManager;
    /// The flow controller; empty until the window is built.
    std::shared_ptr<ScreenManager> screenManager;

private:
    ScreenManagerFactories managers;
};

/// The application object of a silent run: the same start-up without a graphical toolkit, so
/// that it works where there is no display. Its start-up always ends the run.
class SilentApp : public wxAppConsole {
public:
    bool OnInit() override;
};

/// The program's entry behind main: converts and parses the command line once
/// (ProgramArguments, ParseProgramArguments); a silent run (the option "silent") gets a console
/// application object, so that no graphical toolkit is initialised, any other run the one
/// createWindowApp makes; either starts up with those options, and the toolkit gets the same
/// arguments. Returns the process exit code.
int RunProgram(int argc, char** argv, wxAppConsole* (*createWindowApp)());
