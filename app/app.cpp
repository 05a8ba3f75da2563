#include "app/app.h"

#include <cstdio>
#include <exception>

#include "app/config.h"
#include "app/languages.h"
#include "app/single_instance.h"
#include "flow/client.h"
#include "flow/process_exception.h"
#include "system/text.h"

namespace {

AppUninstaller appUninstaller;
int failureExitCode = 0;

} // namespace

IClient& GetClient() {
    return appUninstaller;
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

bool RunStartUp(const std::vector<std::wstring>& arguments) {
    if (IsAnotherInstanceRunning()) {
        RaiseRunningInstance();
        return false;
    }
    IClient& client = GetClient();
    const int mode = static_cast<int>(client.GetKind());
    const ProductTexts texts = BuildProductTexts(BrandingDictionary, mode);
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

bool StartUp(const std::vector<std::wstring>& arguments) {
    if (RunStartUp(arguments)) {
        return true;
    }
    StopSingleInstance(); // while the toolkit is still up
    return false;
}

App::App() = default;
App::~App() = default;

bool App::OnInit() {
    if (!StartUp(ArgumentsOf(*this))) {
        return false;
    }
    // The window (translations, theme, screens, main window, raise server) is built here by
    // the window code; until it exists a run with a window ends after start-up. Every way out
    // that returns false releases the instance guard first (OnExit does not run then).
    StopSingleInstance();
    return false;
}

int App::OnExit() {
    StopSingleInstance();
    GetClient().Finish();
    return 0;
}

bool SilentApp::OnInit() {
    StartUp(ArgumentsOf(*this));
    return false;
}
