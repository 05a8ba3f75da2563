#include "app/app.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

#include <wx/image.h>
#include <wx/log.h>

#include "app/program_arguments.h"
#include "app/single_instance.h"
#include "config/command_line.h"
#include "config/config.h"
#include "config/languages.h"
#include "flow/client.h"
#include "flow/process_exception.h"
#include "flow/progress_worker.h"
#include "i18n/system_language.h"
#include "i18n/translate_manager.h"
#include "system/text.h"
#include "ui/main_window.h"
#include "ui/screen_manager.h"
#include "ui/theme.h"

namespace {

AppUninstaller appUninstaller;
IClient* currentClient = &appUninstaller;
int failureExitCode = 0;

} // namespace

IClient& GetClient() {
    return *currentClient;
}

void UseClient(IClient& programClient) {
    currentClient = &programClient;
}

int FailureExitCode() {
    return failureExitCode;
}

namespace {

// The command line's options as RunProgram parsed them, for the application object it chose.
ConfigDictionary programOptions;

bool RunStartUp(const ConfigDictionary& options, ProductTexts& texts) {
    if (IsAnotherInstanceRunning()) {
        RaiseRunningInstance();
        return false;
    }
    IClient& client = GetClient();
    const int mode = static_cast<int>(client.GetKind());
    texts = BuildProductTexts(BrandingDictionary, mode);
    const std::wstring code = SystemLanguageCode();
    try {
        return client.Initialize(options, code, texts);
    } catch (const std::exception& failure) {
        // Only a silent run does work inside Initialize; nothing after the failure ran.
        std::fprintf(stderr, "%s\n", ToUtf8(DescribeFailure(failure)).c_str());
        failureExitCode = 1;
        return false;
    }
}

} // namespace

bool StartUp(const ConfigDictionary& options, ProductTexts& texts) {
    if (RunStartUp(options, texts)) {
        return true;
    }
    StopSingleInstance(); // while the toolkit is still up
    return false;
}

bool StartUp(const ConfigDictionary& options) {
    ProductTexts texts;
    return StartUp(options, texts);
}

MainWindow* OpenWindow(IClient& client, const ProductTexts& texts,
                       const ScreenManagerFactories& managers,
                       std::shared_ptr<TranslateManager>& translateManager,
                       std::shared_ptr<ScreenManager>& screenManager) {
    const ScreenManagerFactory makeManager = managers.For(client.GetKind());
    if (makeManager == nullptr) {
        return nullptr;
    }
    const std::wstring& domain = BrandingDictionary.At("Domain");
    translateManager = std::make_shared<TranslateManager>(domain, client.GetLanguage());
    // From here on the configuration's "lang" names the language in use.
    translateManager->SetLanguageCodeListener(
        [&client](const std::wstring& code) { client.SetLanguage(code); });
    ApplyBrandingColours(BrandingDictionary);
    screenManager = makeManager(texts, client);
    translateManager->SetLanguageChangedListener(
        [manager = std::weak_ptr<ScreenManager>(screenManager)] {
            if (const auto alive = manager.lock()) {
                alive->RefreshTexts();
            }
        });
    wxInitAllImageHandlers();
    const wxString title =
        wxString::Format("%s %s", texts.displayName,
                         client.GetKind() == ClientKind::Install ? "Install" : "Uninstall");
    auto* window = new MainWindow(title, *screenManager, translateManager);
    window->Show();
    StartRaiseServer(window);
    return window;
}

App::App(ScreenManagerFactories programManagers) : managers(programManagers) {}

App::~App() {
    screenManager.reset();
    translateManager.reset();
}

bool App::OnInit() {
    ProductTexts texts;
    if (!StartUp(programOptions, texts)) {
        return false;
    }
    if (OpenWindow(GetClient(), texts, managers, translateManager, screenManager) == nullptr) {
        // A program built without the flow of its client's kind: nothing to show.
        std::fputs("this program has no window for its client's kind\n", stderr);
        failureExitCode = 1;
        StopSingleInstance();
        return false;
    }
    return true;
}

bool EndRun(IClient& client, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The task list, then the worker thread around it: a worker still in its start delay has
    // no task list yet, and one whose list has ended may still be posting its last delivery.
    // A run still going after the limit is left alone: it is neither finished nor scheduled.
    if (!client.StopWork(limit) ||
        !WaitForWorkers(std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now()))) {
        return false;
    }
    client.Finish();
    return true;
}

void EndUnfinishedRun() {
    // The worker still uses the client, its task list and its context, and would post to the
    // application object: the static destructors and the toolkit's clean-up must not run under
    // it. What it has not done yet stays for the next start, as after any interrupted run.
    GetClient().NoteExitCode(unfinishedRunExitCode);
    std::fflush(nullptr);
    std::_Exit(unfinishedRunExitCode);
}

// Also the end of a session: the toolkit destroys the windows, calls this and exits the process
// (on Windows from its handler of WM_ENDSESSION), so the worker is stopped here.
int App::OnExit() {
    // Released first: an elevated restart started by Finish must not find this instance.
    StopSingleInstance();
    if (!EndRun(GetClient())) {
        EndUnfinishedRun();
    }
    return 0;
}

bool SilentApp::OnInit() {
    StartUp(programOptions);
    return false;
}

namespace {

wxAppConsole* CreateSilentApp() {
    return new SilentApp;
}

} // namespace

int RunProgram(int argc, char** argv, wxAppConsole* (*createWindowApp)()) {
    wxSetAssertHandler(nullptr);
    wxLog::SetLogLevel(wxLOG_Info);
    // One conversion and one parse for everything: the choice of the application object, the
    // client's options and the toolkit's own argument vector.
    std::vector<std::wstring> arguments = ProgramArguments(argc, argv);
    programOptions = ParseProgramArguments(arguments);
    wxApp::SetInitializerFunction(programOptions.Has(L"silent") ? CreateSilentApp
                                                                : createWindowApp);
    std::vector<wchar_t*> toolkitArguments;
    for (std::wstring& argument : arguments) {
        toolkitArguments.push_back(argument.data());
    }
    toolkitArguments.push_back(nullptr);
    int count = static_cast<int>(arguments.size());
    const int code = wxEntry(count, toolkitArguments.data());
    const int exitCode = FailureExitCode() != 0 ? FailureExitCode() : code;
    GetClient().NoteExitCode(exitCode);
    return exitCode;
}
