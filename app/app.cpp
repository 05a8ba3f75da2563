#include "app/app.h"

#include <cstdio>
#include <exception>

#include <wx/image.h>
#include <wx/log.h>

#include "app/single_instance.h"
#include "config/command_line.h"
#include "config/config.h"
#include "config/languages.h"
#include "flow/client.h"
#include "flow/process_exception.h"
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

std::vector<std::wstring> ArgumentsOf(const wxAppConsole& app) {
    std::vector<std::wstring> arguments;
    for (int i = 0; i < app.argc; ++i) {
        arguments.push_back(app.argv[i].ToStdWstring());
    }
    return arguments;
}

namespace {

bool RunStartUp(const std::vector<std::wstring>& arguments, ProductTexts& texts) {
    if (IsAnotherInstanceRunning()) {
        RaiseRunningInstance();
        return false;
    }
    IClient& client = GetClient();
    const int mode = static_cast<int>(client.GetKind());
    texts = BuildProductTexts(BrandingDictionary, mode);
    const std::wstring code = SystemLanguageCode();
    try {
        return client.Initialize(arguments, code, texts);
    } catch (const std::exception& failure) {
        // Only a silent run does work inside Initialize; nothing after the failure ran.
        std::fprintf(stderr, "%s\n", ToUtf8(DescribeFailure(failure)).c_str());
        failureExitCode = 1;
        return false;
    }
}

} // namespace

bool StartUp(const std::vector<std::wstring>& arguments, ProductTexts& texts) {
    if (RunStartUp(arguments, texts)) {
        return true;
    }
    StopSingleInstance(); // while the toolkit is still up
    return false;
}

bool StartUp(const std::vector<std::wstring>& arguments) {
    ProductTexts texts;
    return StartUp(arguments, texts);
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
    if (!StartUp(ArgumentsOf(*this), texts)) {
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
    // A run still going after the limit is left alone: it is neither finished nor scheduled.
    if (!client.StopWork(limit)) {
        return false;
    }
    client.Finish();
    return true;
}

// Also the end of a session: the toolkit destroys the windows, calls this and exits the process
// (on Windows from its handler of WM_ENDSESSION), so the worker is stopped here.
int App::OnExit() {
    StopSingleInstance();
    EndRun(GetClient());
    return 0;
}

bool SilentApp::OnInit() {
    StartUp(ArgumentsOf(*this));
    return false;
}

namespace {

wxAppConsole* CreateSilentApp() {
    return new SilentApp;
}

bool IsSilentRun(int argc, char** argv) {
    std::vector<std::wstring> arguments;
    for (int i = 0; i < argc; ++i) {
        arguments.push_back(FromUtf8(argv[i]));
    }
    ConfigDictionary options;
    ParseCommandLine(arguments, options);
    return options.Has(L"silent");
}

} // namespace

int RunProgram(int argc, char** argv, wxAppConsole* (*createWindowApp)()) {
    wxSetAssertHandler(nullptr);
    wxLog::SetLogLevel(wxLOG_Info);
    wxApp::SetInitializerFunction(IsSilentRun(argc, argv) ? CreateSilentApp : createWindowApp);
    const int code = wxEntry(argc, argv);
    return FailureExitCode() != 0 ? FailureExitCode() : code;
}
