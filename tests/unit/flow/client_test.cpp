/*
 * Takes clients through their life without a window or a real restart. Initialize reads the
 * options and checks for administrator rights; a silent run also does its steps and calls Complete
 * in there, while otherwise the steps wait for GetProcess and the end for Finish. Finish completes
 * the run or, once a relaunch state was saved, restarts the program instead. The tests supply the
 * program path, the administrator answer and the restart starter themselves, and use small clients
 * whose single step records its run or holds until released.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "config/command_line.h"
#include "flow/client.h"
#include "flow/context.h"
#include "support/system/sandbox.h"
#include "system/process.h"

namespace {

using namespace testing_support;

// A client whose steps and final action only record that they ran.
class RecordingClient : public Client {
public:
    // The lambda keeps its own copy, because the parameter is gone by the time Initialize asks for
    // the path.
    explicit RecordingClient(std::wstring ownPath) : Client(ClientKind::Uninstall, L"Test") {
        SetOwnPathSource([ownPath] { return ownPath; });
    }

    // The step is added even when the result is false, so an empty event list after a refusal
    // shows that the list was not run.
    bool Prepare() override {
        tasks.Add(PlainStep([this](const std::shared_ptr<Context>&) {
            // Recorded before the throw, so that a failing step still leaves its trace, along with
            // the language in force while it ran.
            events.push_back("step lang=" + Narrow(GetConfig()->Get(L"lang")));
            if (failStep) {
                throw std::runtime_error("step failed");
            }
        }));
        return prepareResult;
    }
    void Complete() override { events.push_back("complete"); }

    // Cuts each character down to a char, which is right only for ASCII text such as the language
    // codes and parameters used here.
    static std::string Narrow(const std::wstring& text) { return {text.begin(), text.end()}; }

    std::vector<std::string> events;
    bool prepareResult = true;
    bool failStep = false;
};

ProductTexts Texts() {
    ProductTexts texts;
    texts.displayName = L"Olvaren Pellamor";
    return texts;
}

// Sets the administrator answer for one scope. The destructor withdraws it even when an ASSERT
// leaves the test early, so the next test does not inherit it.
struct AdminOverride {
    explicit AdminOverride(bool admin) { OverrideUserAdmin(admin); }
    ~AdminOverride() { OverrideUserAdmin(std::nullopt); }
};

class ClientTest : public ::testing::Test {
protected:
    Sandbox sandbox;
    // Built from the sandbox, which therefore has to be declared first.
    std::wstring ownPath = sandbox.Path(L"app/PellamorUninstaller.exe");
    ProductTexts texts = Texts();
};

TEST_F(ClientTest, OwnPathComesFromTheSystemNotFromArguments) {
    RecordingClient client(ownPath);
    // Two arguments try to pass for the program path: the one in position 0 and an option that
    // writes to the key "0". Neither may win over the path source.
    ASSERT_TRUE(client.Initialize({L"/elsewhere/argv0.exe", L"/0=/elsewhere/", L"/noadmin=1"},
                                  L"en", texts));
    EXPECT_EQ(client.GetConfig()->Get(L"0"), ownPath);
    EXPECT_EQ(client.GetContext()->GetOwnPath(), ownPath);
    // A program path that looks like an option is not one.
    EXPECT_FALSE(client.GetConfig()->Has(L"elsewhere/argv0.exe"));
}

TEST_F(ClientTest, AdministratorCheckAndElevationTable) {
    struct Case {
        const char* name;
        std::wstring option;
        bool admin;
        bool needsElevation;
        bool asadmin;
        bool elevated;
    };
    // Only a noadmin value that counts as a set flag skips the check; the bare form is empty and
    // "0" is unset, so both are checked. A checked administrator gets asadmin and an elevated file
    // system, anyone else needs elevation. In the first row even an administrator gets neither,
    // because nobody asked.
    const Case cases[] = {
        {"noadmin set skips the check", L"/noadmin=1", true, false, false, false},
        {"bare noadmin is not set", L"/noadmin", true, false, true, true},
        {"noadmin 0 is not set", L"/noadmin=0", false, true, false, false},
        {"not an administrator", L"/x", false, true, false, false},
    };
    for (const auto& c : cases) {
        // Has to be in force before Initialize, which makes the check.
        AdminOverride admin(c.admin);
        RecordingClient client(ownPath);
        ASSERT_TRUE(client.Initialize({L"p", c.option}, L"en", texts)) << c.name;
        EXPECT_EQ(client.NeedsElevation(), c.needsElevation) << c.name;
        EXPECT_EQ(client.GetConfig()->Get(L"asadmin"), c.asadmin ? L"1" : L"") << c.name;
        EXPECT_EQ(client.GetContext()->GetFileSystem()->IsElevated(), c.elevated) << c.name;
    }
}

TEST_F(ClientTest, SilentRunsEverythingInsideInitializeWithTheSystemLanguage) {
    AdminOverride admin(false);
    // "silent" counts by presence, even with the value 0.
    RecordingClient client(ownPath);
    // The result is false although the run succeeded, the same as for a refused Prepare; the
    // events tell the two apart.
    EXPECT_FALSE(client.Initialize({L"p", L"/silent=0", L"/lang=fr"}, L"de", texts));
    // The step sees "de", the system language passed to Initialize, and not the "fr" from the
    // command line.
    EXPECT_EQ(client.events, (std::vector<std::string>{"step lang=de", "complete"}));
    EXPECT_EQ(client.GetTasks().completed, 1);
}

TEST_F(ClientTest, WindowRunDoesNoWorkInInitialize) {
    AdminOverride admin(false);
    RecordingClient client(ownPath);
    EXPECT_TRUE(client.Initialize({L"p", L"/lang=fr"}, L"de", texts));
    EXPECT_TRUE(client.events.empty());
    // Without "silent" the command line's language does win over the system language.
    EXPECT_EQ(client.GetLanguage().requested, L"fr");
    ASSERT_FALSE(client.GetLanguage().languages.empty());
    EXPECT_EQ(client.GetLanguage().languages.front(), L"en");
    client.SetLanguage(L"sv");
    EXPECT_EQ(client.GetLanguage().requested, L"sv");
}

TEST_F(ClientTest, FailedPrepareOrStepEndsWithoutComplete) {
    AdminOverride admin(false);
    RecordingClient refused(ownPath);
    refused.prepareResult = false;
    EXPECT_FALSE(refused.Initialize({L"p", L"/silent"}, L"en", texts));
    EXPECT_TRUE(refused.events.empty());

    RecordingClient failing(ownPath);
    failing.failStep = true;
    // The exception of the step passes through Initialize to the caller, and Complete is skipped
    // on the way.
    EXPECT_THROW(failing.Initialize({L"p", L"/silent"}, L"en", texts), std::runtime_error);
    EXPECT_EQ(failing.events, (std::vector<std::string>{"step lang=en"}));
}

TEST_F(ClientTest, FinishCompletesWhenNoRestartWasSaved) {
    AdminOverride admin(false);
    RecordingClient client(ownPath);
    ASSERT_TRUE(client.Initialize({L"p"}, L"en", texts));
    client.Finish();
    EXPECT_EQ(client.events, (std::vector<std::string>{"complete"}));
}

TEST_F(ClientTest, FinishAfterSavedRelaunchStateRestartsElevatedInsteadOfCompleting) {
    AdminOverride admin(false);
    RecordingClient client(ownPath);
    std::vector<std::pair<std::wstring, std::wstring>> restarts;
    // Records the restart instead of starting a program.
    client.SetRestartStarter([&](const std::wstring& program, const std::wstring& parameters) {
        restarts.emplace_back(program, parameters);
    });
    ASSERT_TRUE(client.Initialize({L"p", L"/x=1", L"/lang", L"de"}, L"en", texts));
    client.GetLaunchControl()->SaveRelaunchState(L"proc", -5, 7);
    client.Finish();
    EXPECT_EQ(client.events, std::vector<std::string>{}) << "Complete is not called";
    ASSERT_EQ(restarts.size(), 1u);
    EXPECT_EQ(restarts[0].first, ownPath);
    // The position -5 and 7 is written as one value, "/lang" and its separate value are joined,
    // and the program path is left out, since the starter receives it on its own.
    EXPECT_EQ(restarts[0].second, L"/lang=de /pos=-5,7 /screen=proc /x=1");
}

TEST_F(ClientTest, ElevatedRestartKeepsTheLanguageAndPlaceChosenInTheWindow) {
    AdminOverride admin(false);
    RecordingClient client(ownPath);
    std::wstring parameters;
    client.SetRestartStarter(
        [&](const std::wstring&, const std::wstring& given) { parameters = given; });
    // Language, screen and place are all given here first, so that each has an old value that the
    // later choice must replace.
    ASSERT_TRUE(client.Initialize({L"p", L"/lang=de", L"/screen=begin", L"/pos=1,2", L"/x=1"},
                                  L"en", texts));
    client.SetLanguage(L"fr"); // what the language control reports
    client.GetLaunchControl()->SaveRelaunchState(L"settings", 300, 40);
    client.Finish();

    // The restarted program parses its parameters as one would its command line (no value
    // here holds a blank).
    std::vector<std::wstring> arguments{L"p"};
    for (std::size_t start = 0; start <= parameters.size();) {
        const std::size_t blank = std::min(parameters.find(L' ', start), parameters.size());
        arguments.push_back(parameters.substr(start, blank - start));
        start = blank + 1;
    }
    ConfigDictionary parsed;
    ParseCommandLine(arguments, parsed);
    // The parser lets a later occurrence replace an earlier one. If the old "/lang=de" were
    // repeated behind the new entry, it would win here.
    EXPECT_EQ(parsed.Get(L"lang"), L"fr") << RecordingClient::Narrow(parameters);
    EXPECT_EQ(parsed.Get(L"screen"), L"settings");
    EXPECT_EQ(parsed.Get(L"pos"), L"300,40");
    EXPECT_EQ(parsed.Get(L"x"), L"1") << "other options travel along";
}

// The relaunch entries come first, and a command-line option with the same key is dropped, as the
// parser would otherwise prefer it for coming later. In the last row "/lang=fr" displaces "de",
// while "pos" has no relaunch entry and keeps its "1,2".
TEST(BuildRestartParameters, RelaunchEntriesFirstThenCommandLineWithoutProgramPath) {
    struct Case {
        const char* name;
        ConfigDictionary options;
        ConfigDictionary relaunch;
        std::wstring expected;
    };
    const Case cases[] = {
        {"only the program path", {{L"0", L"C:\\p.exe"}}, {{L"screen", L"proc"}}, L"/screen=proc"},
        {"options follow after one blank",
         {{L"0", L"C:\\p.exe"}, {L"silent", L""}},
         {{L"pos", L"-5,7"}},
         L"/pos=-5,7 /silent"},
        {"an option with a blank is quoted whole",
         {{L"0", L"C:\\p.exe"}, {L"launch.args", L"a b"}},
         {{L"lang", L"de"}},
         L"/lang=de \"/launch.args=a b\""},
        {"the relaunch keys are not repeated",
         {{L"0", L"C:\\p.exe"}, {L"lang", L"de"}, {L"pos", L"1,2"}},
         {{L"lang", L"fr"}},
         L"/lang=fr /pos=1,2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BuildRestartParameters(c.options, c.relaunch), c.expected) << c.name;
    }
}

TEST(AppUninstaller, IsAnUninstallClientWithThreeSteps) {
    Sandbox sandbox;
    AdminOverride admin(false);
    AppUninstaller client;
    client.SetOwnPathSource([&] { return sandbox.Path(L"app/PellamorUninstaller.exe"); });
    EXPECT_EQ(client.GetKind(), ClientKind::Uninstall);
    // The launch control exists only after Initialize; before that the pointer is null.
    EXPECT_EQ(client.GetLaunchControl(), nullptr);
    ASSERT_TRUE(client.Initialize({L"p"}, L"en", Texts()));
    EXPECT_EQ(client.GetTasks().entries.size(), 3u);
    // Each of the three steps carries an equal share of the progress.
    EXPECT_FLOAT_EQ(client.GetTasks().weight, 1.0f / 3);
    EXPECT_NE(client.GetLaunchControl(), nullptr);
    EXPECT_EQ(client.GetSettings(), nullptr);
    EXPECT_EQ(client.GetOffers(), nullptr);
    EXPECT_FALSE(client.GetLaunchControl()->IsProductRunning());
}

// A client whose one step holds until the test lets it go or, when told so, until a stop is
// requested (as a step that ends at its next checkpoint).
class HoldingClient : public Client {
public:
    explicit HoldingClient(std::wstring ownPath) : Client(ClientKind::Uninstall, L"Test") {
        SetOwnPathSource([ownPath] { return ownPath; });
    }
    bool Prepare() override {
        tasks.Add(PlainStep([this](const std::shared_ptr<Context>& run) {
            // Tells the test that the step is really running, so that a stop is not requested too
            // early.
            holding = true;
            // Release ends the wait in either mode, so a test can always get its thread back; a
            // stop request ends it only when endsOnStop is set.
            while (!released && !(endsOnStop && run->StopRequested())) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }));
        return true;
    }
    void Complete() override {}

    // A plain bool is enough because it is set before the second thread starts. The two flags
    // below change while both threads run and have to be atomic.
    bool endsOnStop = false;
    std::atomic<bool> holding{false};
    std::atomic<bool> released{false};
};

TEST_F(ClientTest, StopWorkWaitsForTheRunningListAtMostTheLimit) {
    using namespace std::chrono_literals;
    struct Case {
        const char* name;
        bool endsOnStop;
        bool stopped;
    };
    for (const Case& c : {Case{"the step ends on the stop", true, true},
                          Case{"the step outlasts the limit", false, false}}) {
        SCOPED_TRACE(c.name);
        HoldingClient client(ownPath);
        client.endsOnStop = c.endsOnStop;
        ASSERT_TRUE(client.Initialize({L"x", L"/noadmin=1"}, L"en", texts));
        // The list runs on a second thread because StopWork has to be called while the step is
        // still holding.
        std::thread run([&] { client.GetProcess()(ProgressCallback()); });
        if (!WaitFor([&] { return client.holding.load(); }, 20)) {
            // FAIL returns from the test, so the step is released and the thread joined first:
            // destroying a thread that is still joinable ends the whole program.
            client.released = true;
            run.join();
            FAIL() << "the step never started";
        }
        // A step that heeds the stop looks for it every 5 ms and ends well within the limit. The
        // other one goes on holding, so the wait runs out and the result is false.
        EXPECT_EQ(client.StopWork(300ms), c.stopped);
        client.released = true;
        run.join();
        // With no time to wait, true is possible only because the list has already ended.
        EXPECT_TRUE(client.StopWork(0ms)) << "nothing runs any more";
    }
}

TEST_F(ClientTest, ListStartedAfterAStopDoesNotRun) {
    HoldingClient client(ownPath);
    ASSERT_TRUE(client.Initialize({L"x", L"/noadmin=1"}, L"en", texts));
    // Nothing is running, so this succeeds at once, but the request stays in force: the list
    // started next throws RunStopped before its step is entered.
    EXPECT_TRUE(client.StopWork(std::chrono::milliseconds(0)));
    EXPECT_THROW(client.GetProcess()(ProgressCallback()), RunStopped);
    EXPECT_FALSE(client.holding);
}

} // namespace
