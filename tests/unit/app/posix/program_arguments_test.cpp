// The program reads its command line once: the choice of the silent run and the options of the
// run come from the same conversion. A byte that is not UTF-8 is where two conversions used to
// part: the choice saw "/silent", the toolkit's conversion dropped the argument, and the run
// did nothing at all.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/program_arguments.h"
#include "support/system/sandbox.h"
#include "system/text.h"

extern char** environ;

namespace {

using namespace testing_support;

TEST(ProgramArguments, ReadsEachArgumentAsUtf8) {
    char path[] = "/opt/p/PellamorUninstaller";
    char option[] = "/SystemName=P\xc3\xa9lla";
    char broken[] = "/lang=\xff";
    char* argv[] = {path, option, broken, nullptr};
    EXPECT_EQ(ProgramArguments(3, argv),
              (std::vector<std::wstring>{L"/opt/p/PellamorUninstaller", L"/SystemName=P\u00E9lla",
                                         L"/lang=\uFFFD"}));
}

TEST(ProgramArguments, ASilentRunWithAnOddByteReadsItsOptions) {
    const Sandbox sandbox;
    const std::string program = ToUtf8(sandbox.Path(L"install/PellamorUninstaller"));
    std::filesystem::create_directories(std::filesystem::path(program).parent_path());
    std::filesystem::copy_file(PELLAMOR_UNINSTALLER_EXE, program);
    // A refused name: a silent run that read its options says so and ends with 1.
    std::vector<std::string> arguments{program, "/silent=\xff", "/noadmin=1", "/SystemName=.."};
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << "the silent run did not see its options";
}

} // namespace
