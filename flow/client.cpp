/*
 * Drives a run from the command line to the exit. Initialize builds the configuration, context and
 * launch control, lets Prepare fill the task list and, with "silent", runs that list at once;
 * otherwise it returns true and the list runs later through GetProcess. A counter guarded by
 * runMutex and the context's stop flag let StopWork, called from another thread, wait for the work
 * to end. At exit Finish either starts the elevated restart or calls Complete, which for the
 * uninstaller schedules the removal of its own folder.
 */
#include "flow/client.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "config/command_line.h"
#include "config/languages.h"
#include "flow/process_exception.h"
#include "flow/uninstall_steps.h"
#include "net/http.h"
#include "system/platform.h"
#include "system/process.h"
#include "system/run_log.h"
#include "system/text.h"

namespace {

const wchar_t* const clientVersion = L"3.4.0";

// Tells a silent run's caller, on standard error, what the next restart removes. Prints from
// its destructor, so that what was registered before a failure is told as well.
class RestartRemovalReport {
public:
    // Keeps only a reference, so the context must outlive the report. Copying is deleted because
    // each copy would print the list again.
    explicit RestartRemovalReport(const Context& runContext) : context(runContext) {}
    RestartRemovalReport(const RestartRemovalReport&) = delete;
    RestartRemovalReport& operator=(const RestartRemovalReport&) = delete;
    ~RestartRemovalReport() {
        for (const std::wstring& path : context.GetRestartRemovals()) {
            std::fprintf(stderr, "\"%s\" will be removed at the next restart\n",
                         ToUtf8(OnOneLine(path)).c_str());
        }
    }

private:
    const Context& context;
};

// A step that writes its start and its end to the run's log.
ProgressStep Logged(std::wstring name, ProgressStep step) {
    // When the step throws, the end line is never written: a start without an end in the log names
    // the step that broke off.
    return [name = std::move(name), step = std::move(step)](const std::shared_ptr<Context>& context,
                                                            const ProgressCallback& progress) {
        context->Log(L"step " + name + L": start");
        step(context, progress);
        context->Log(L"step " + name + L": end");
    };
}

} // namespace

Client::Client(ClientKind clientKind, std::wstring clientName)
    : kind(clientKind), name(std::move(clientName)), ownPathSource(OwnExecutablePath),
      restartStarter([](const std::wstring& program, const std::wstring& parameters) {
          ShellRun(program, parameters, L"", true, false, true);
      }) {}

void Client::SetOwnPathSource(std::function<std::wstring()> source) {
    ownPathSource = std::move(source);
}

void Client::SetRestartStarter(RestartStarter starter) {
    restartStarter = std::move(starter);
}

bool IClient::Initialize(const std::vector<std::wstring>& arguments,
                         const std::wstring& languageCode, const ProductTexts& texts) {
    return Initialize(ParseProgramArguments(arguments), languageCode, texts);
}

bool Client::Initialize(const ConfigDictionary& commandLine, const std::wstring& languageCode,
                        const ProductTexts& texts) {
    // Kept apart from the layered configuration so that Finish can pass on the command line's own
    // options without the built-in values.
    options = std::make_shared<ConfigDictionary>(commandLine);
    // The removal empties the folder of this path and schedules that folder's removal, so it
    // comes from the operating system: neither argv[0] nor a "/0=" option may choose it.
    options->Set(L"0", ownPathSource());

    config = std::make_shared<ConfigLibrary>(
        std::vector<std::shared_ptr<Config>>{options, builtInConfig});
    context = std::make_shared<Context>(config, texts.displayName);

    // With "noadmin" the check is skipped and isAdmin stays false, yet NeedsElevation also answers
    // false, so no elevated restart is asked for.
    noAdmin = config->GetFlag(L"noadmin");
    if (!noAdmin) {
        isAdmin = IsUserAdmin();
        context->GetFileSystem()->SetElevated(isAdmin);
        if (isAdmin) {
            config->SetFlag(L"asadmin");
        }
    }
    // Has to come before Prepare: the uninstaller's Prepare logs its removal targets and hands the
    // product to the launch control. A refused log path throws here, before any step has run.
    OpenLog();
    launchControl = std::make_shared<LaunchControl>(context);
    wnet::http::set_user_agent(context->GetSystemName() + name + L"/" + clientVersion);

    if (!Prepare()) {
        return false;
    }
    if (config->Has(L"silent")) {
        config->Set(L"lang", languageCode);
        context->Log(L"language: " + languageCode);
        {
            // The inner block ends the report's life before the product is launched and Complete
            // runs. If a step throws, the exception leaves Initialize from here, so neither of
            // those two happens.
            const RestartRemovalReport report(*context);
            GetProcess()(ProgressCallback());
        }
        if (config->Has(L"run")) {
            launchControl->LaunchProduct();
        }
        Complete();
        return false;
    }
    return true;
}

ProcessFunction Client::GetProcess() {
    // The returned function captures this, so the client must outlive it and every call of it.
    return [this](const ProgressCallback& progress) {
        {
            std::lock_guard<std::mutex> lock(runMutex);
            ++runningLists;
        }
        // Lowers the count on every way out, exceptions included; otherwise StopWork would wait
        // its full limit for a run that is gone. Declared before the COM apartment, it is
        // destroyed after it, so a count of zero means the apartment object is gone too.
        struct Ended {
            Client& client;
            ~Ended() {
                {
                    std::lock_guard<std::mutex> lock(client.runMutex);
                    --client.runningLists;
                }
                client.runEnded.notify_all();
            }
        } ended{*this};
        // Counted first, then checked: a stop requested before this run was counted is seen
        // here, one requested later waits for the run.
        if (context->StopRequested()) {
            throw RunStopped();
        }
        ComApartment apartment;
        try {
            tasks.Run(context, progress);
        } catch (const RunStopped&) {
            // RunStopped is itself a std::exception, so its handler must stay first; behind the
            // general one, a requested stop would be logged as a failure.
            context->Log(L"stopped between two entries: the program is ending");
            throw;
        } catch (const std::exception& failure) {
            context->Log(L"failed: " + DescribeFailure(failure));
            throw;
        }
    };
}

bool Client::StopWork(std::chrono::milliseconds limit) {
    if (context) {
        // The flag is set before the count is read, the mirror of GetProcess, which counts before
        // it checks the flag. A run that starts after this wait therefore throws RunStopped
        // instead of working unnoticed.
        context->RequestStop();
    }
    std::unique_lock<std::mutex> lock(runMutex);
    // False means the limit passed with a list still running, for example inside a long entry that
    // has not reached a checkpoint; the stop request stays in force.
    return runEnded.wait_for(lock, limit, [this] { return runningLists == 0; });
}

std::vector<std::wstring> Client::GetRestartRemovals() const {
    return context ? context->GetRestartRemovals() : std::vector<std::wstring>();
}

LanguageSelection Client::GetLanguage() {
    return {config ? config->Get(L"lang") : std::wstring(), catalogLanguages};
}

void Client::SetLanguage(const std::wstring& code) {
    // Logs the first call and each later change, so repeating the same code adds no line. Needs
    // Initialize first, as config and context are used unchecked.
    if (config->Get(L"lang") != code || !languageLogged) {
        context->Log(L"language: " + code);
        languageLogged = true;
    }
    config->Set(L"lang", code);
}

void Client::NoteExitCode(int code) {
    if (context) {
        context->Log(L"exit code " + std::to_wstring(code));
    }
}

void Client::OpenLog() {
    if (!config->Has(L"log")) {
        return;
    }
    std::wstring path = config->Get(L"log");
    if (path.empty()) {
        // The user's temporary folder itself: the product's own one inside it is removed.
        const Directory temp = context->GetFileSystem()->GetSystemDirectory(SystemDirectory::Temp);
        if (temp.Empty()) {
            throw RemovalRefused(L"no temporary folder for the log; nothing was removed");
        }
        path = temp.Join(DefaultLogName(context->GetSystemName(), std::chrono::system_clock::now()))
                   .Path();
    }
    // Checked before the file is opened, so a refused path is never touched by the log.
    CheckLogLocation(*context, path);
    context->OpenLog(path);
    context->Log(context->GetSystemName() + name + L" " + clientVersion + L" started: " + L"\"" +
                 context->GetOwnPath() + L"\"");
    context->Log(L"options: " + SerializeOptions(*options, {L"0"}));
    context->Log(noAdmin   ? std::wstring(L"elevated: not tested (noadmin)")
                 : isAdmin ? std::wstring(L"elevated: yes")
                           : std::wstring(L"elevated: no"));
    context->Log(L"log: \"" + path + L"\"");
}

std::wstring BuildRestartParameters(const Config& options, const Config& relaunch) {
    // The parser lets a later value win: an original /lang, /screen or /pos after the relaunch
    // values would undo what the user chose in the window.
    std::vector<std::wstring> excluded{L"0"};
    // With options "0", "lang=en" and "log" and relaunch entries "screen", "pos" and "lang=de",
    // the excluded keys are 0, screen, pos and lang. The result holds the three relaunch entries
    // followed by "log" alone.
    for (const auto& entry : relaunch.All()) {
        excluded.push_back(entry.first);
    }
    const std::wstring commandLine = SerializeOptions(options, excluded);
    std::wstring parameters = SerializeOptions(relaunch, {});
    if (!commandLine.empty()) {
        parameters += L" " + commandLine;
    }
    return parameters;
}

void Client::Finish() {
    const auto relaunch = launchControl ? launchControl->GetRelaunchOptions() : nullptr;
    // Relaunch options are non-empty once SaveRelaunchState was called. Complete is then skipped,
    // since the work is left to the restarted program.
    if (!relaunch || relaunch->Empty()) {
        Complete();
        return;
    }
    restartStarter(context->GetOwnPath(), BuildRestartParameters(*options, *relaunch));
}

AppUninstaller::AppUninstaller() : Client(ClientKind::Uninstall, L"Uninstaller") {}

bool AppUninstaller::Prepare() {
    launchControl->SetProduct(GetConfig()->Get(L"MainExe"),
                              context->GetFileSystem()->GetInstallDirectory().Path());
    LogRemovalTargets(*context);
    tasks.Add(Logged(L"1 of 3 (prepare)", EmptyStep));
    tasks.Add(Logged(L"2 of 3 (removal)", RemovalStep));
    tasks.Add(Logged(L"3 of 3 (autostart value)", AutostartRemovalStep));
    return true;
}

void AppUninstaller::Complete() {
    if (!context) {
        return;
    }
    // The mark is set only when the removal step reaches its end. After a stop or a failure the
    // folder stays, and the uninstaller with it, so the removal can be run again.
    if (!context->IsUninstalled()) {
        context->Log(L"delayed removal: not scheduled, the removal did not run to its end");
        return;
    }
    const std::wstring folder = context->GetOwnDirectory().Path();
    std::wstring command;
    if (ScheduleFolderRemoval(folder, 10, &command)) {
        context->Log(L"delayed removal: started " + command);
    } else {
        context->Log(L"delayed removal: refused or failed for \"" + folder + L"\"");
    }
}
