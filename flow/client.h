#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "config/config.h"
#include "config/languages.h"
#include "flow/context.h"
#include "flow/install_settings.h"
#include "flow/launch_control.h"
#include "flow/offer_list.h"
#include "flow/task_list.h"

/// Which flow a client drives.
enum class ClientKind : int {
    Install = 0,
    Uninstall = 1,
};

/// The product client as start-up and the flow controllers see it.
class IClient {
public:
    virtual ~IClient() = default;
    /// Builds configuration, context and launch control from the command line's options (as
    /// ParseProgramArguments gives them) and prepares the task list; with "silent" also runs
    /// it. True when the window is to be shown.
    virtual bool Initialize(const ConfigDictionary& commandLine, const std::wstring& languageCode,
                            const ProductTexts& texts) = 0;
    /// The same for an argument vector (element 0 the program's path), parsed by
    /// ParseProgramArguments.
    bool Initialize(const std::vector<std::wstring>& arguments, const std::wstring& languageCode,
                    const ProductTexts& texts);
    /// At exit: restarts elevated when a relaunch state was saved, else Complete.
    virtual void Finish() = 0;
    /// Install or uninstall.
    virtual ClientKind GetKind() const = 0;
    /// Runs the task list on the calling thread (inside a COM apartment on Windows).
    virtual ProcessFunction GetProcess() = 0;
    /// The launch control, empty before Initialize.
    virtual std::shared_ptr<ILaunchControl> GetLaunchControl() = 0;
    /// The install settings; empty for the uninstaller.
    virtual std::shared_ptr<InstallSettings> GetSettings() = 0;
    /// The configured language and the catalog languages.
    virtual LanguageSelection GetLanguage() = 0;
    /// The offer list; empty for the uninstaller.
    virtual std::shared_ptr<OfferList> GetOffers() = 0;
    /// Whether the work needs an elevated restart (neither "noadmin" nor administrator).
    virtual bool NeedsElevation() const = 0;
    /// Stores the language in use as "lang".
    virtual void SetLanguage(const std::wstring& code) = 0;
    /// Product-specific: fills the task list. False ends the program.
    virtual bool Prepare() = 0;
    /// Product-specific final action at exit.
    virtual void Complete() = 0;
    /// Asks a running task list to stop at its next checkpoint and waits for it to end, at most
    /// limit. True when no task list runs any more.
    virtual bool StopWork(std::chrono::milliseconds limit) = 0;
    /// What the run left to the next restart of the machine (held open by another program), in
    /// the order registered; empty before the run.
    virtual std::vector<std::wstring> GetRestartRemovals() const = 0;
    /// Writes the process's exit code to the run's log, when there is one. Called last, also
    /// from a process that ends at once (it gives up after a second when another thread is
    /// writing).
    virtual void NoteExitCode(int code) = 0;
};

/// Everything of a client except Prepare and Complete.
class Client : public IClient {
public:
    Client(ClientKind clientKind, std::wstring clientName);

    using IClient::Initialize;
    bool Initialize(const ConfigDictionary& commandLine, const std::wstring& languageCode,
                    const ProductTexts& texts) override;
    void Finish() override;
    ClientKind GetKind() const override { return kind; }
    ProcessFunction GetProcess() override;
    std::shared_ptr<ILaunchControl> GetLaunchControl() override { return launchControl; }
    std::shared_ptr<InstallSettings> GetSettings() override { return settings; }
    LanguageSelection GetLanguage() override;
    std::shared_ptr<OfferList> GetOffers() override { return offers; }
    bool NeedsElevation() const override { return !noAdmin && !isAdmin; }
    void SetLanguage(const std::wstring& code) override;
    bool StopWork(std::chrono::milliseconds limit) override;
    std::vector<std::wstring> GetRestartRemovals() const override;
    void NoteExitCode(int code) override;

    /// The run's context, empty before Initialize.
    std::shared_ptr<Context> GetContext() const { return context; }
    /// The layered configuration, empty before Initialize.
    std::shared_ptr<Config> GetConfig() const { return config; }
    /// The task list.
    TaskList& GetTasks() { return tasks; }
    /// Replaces where Initialize takes the program's own path from (the operating system by
    /// default). For tests, which must never point the removal at their own folder.
    void SetOwnPathSource(std::function<std::wstring()> source);
    /// Starts the elevated restart with the program path and its parameters.
    using RestartStarter = std::function<void(const std::wstring&, const std::wstring&)>;
    /// Replaces how Finish starts the elevated restart (ShellRun with "runas" by default). For
    /// tests, which cannot answer an elevation prompt.
    void SetRestartStarter(RestartStarter starter);

protected:
    /// Install or uninstall; fixed at construction.
    ClientKind kind;
    /// The client's name, appended to SystemName in the HTTP user agent ("Uninstaller").
    std::wstring name;
    /// The "noadmin" flag: skip the administrator check and never count as elevated.
    bool noAdmin = false;
    /// The administrator check's answer (false with "noadmin").
    bool isAdmin = false;
    /// The command-line options, with "0" replaced by the system's own path.
    std::shared_ptr<ConfigDictionary> options;
    /// The run's context, created by Initialize.
    std::shared_ptr<Context> context;
    /// The steps Prepare adds; run by the process function.
    TaskList tasks;
    /// The product's process and the elevated restart, created by Initialize.
    std::shared_ptr<LaunchControl> launchControl;
    /// The install flow's settings; empty for the uninstaller.
    std::shared_ptr<InstallSettings> settings;
    /// The install flow's offers; empty for the uninstaller.
    std::shared_ptr<OfferList> offers;

private:
    /// With the option "log": refuses a log file that the run would remove (RemovalRefused),
    /// opens it (FileError) and writes the run's start to it.
    void OpenLog();

    /// The layered configuration: own writable layer, options, built-in table.
    std::shared_ptr<Config> config;
    /// Where the own path comes from (the operating system unless a test replaces it).
    std::function<std::wstring()> ownPathSource;
    /// How Finish starts the elevated restart.
    RestartStarter restartStarter;
    /// Task lists running now (the process function's calls that have not returned), guarded
    /// by runMutex; runEnded is notified when one returns.
    int runningLists = 0;
    /// Whether the log has named the language yet.
    bool languageLogged = false;
    std::mutex runMutex;
    std::condition_variable runEnded;
};

/// The parameters of an elevated restart: the relaunch entries, then (after one blank, when
/// there are any) the command-line options without the program path and without the relaunch
/// keys, so that the user's latest choice (language, screen, position) is the one that counts.
std::wstring BuildRestartParameters(const Config& options, const Config& relaunch);

/// The uninstaller's client: three uninstall steps; at exit the delayed removal of its folder.
class AppUninstaller : public Client {
public:
    AppUninstaller();

    bool Prepare() override;
    void Complete() override;
};
