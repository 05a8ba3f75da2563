/*
 * Tests the log writer on real files. Opening a path appends to what is there, each Write adds one
 * UTF-8 line behind a UTC time stamp, and an unusable path throws FileError from the constructor.
 * A log made without a path accepts writes and drops them. The functions for stamps and file names
 * take the time as an argument, so they are checked with fixed times.
 */
#include "system/run_log.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "support/system/sandbox.h"
#include "system/directory.h"
#include "system/text.h"

namespace {

using namespace testing_support;
using std::chrono::sys_days;

TEST(RunLog, AppendsTimeStampedUtf8LinesWithControlCharactersShownAsQuestionMarks) {
    const Sandbox sandbox;
    const std::wstring path = sandbox.Path(L"run.log");
    WriteTextFile(path, "an earlier run\n");
    {
        // The inner scope ends this log before the same path is opened again below, as a second
        // run would do.
        RunLog log(path);
        ASSERT_TRUE(log.IsOpen());
        log.Write(L"removal: \"C:\\Programme\\Pellamor\\\u00fcber\\\u65e5\u672c\" done");
        // A path with a line feed must not begin a line that looks like one of the log's own.
        log.Write(L"folder \"a\nexit code 0\tb\r\"");
    }
    RunLog(path).Write(L"second run");

    const std::string text = ReadTextFile(path);
    // The whole text has to match, so a surplus line fails the test. In the folder line the line
    // feed, tab and carriage return each become one question mark. The literal is split before
    // "ber" because b and e are hex digits and would be read as part of \xbc.
    const std::regex expected("an earlier run\n" + std::string("(") +
                              "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z" +
                              ") removal: \"C:\\\\Programme\\\\Pellamor\\\\\xc3\xbc"
                              "ber\\\\\xe6\x97\xa5\xe6\x9c\xac\" done\n"
                              "[^\n]+ folder \"a\\?exit code 0\\?b\\?\"\n"
                              "[^\n]+ second run\n");
    EXPECT_TRUE(std::regex_match(text, expected)) << text;
}

TEST(RunLog, RefusesALinkAtItsLastComponentAndWritesNothingThrough) {
    const Sandbox sandbox;
    const std::wstring target = sandbox.Path(L"elsewhere.txt");
    const std::wstring link = sandbox.Path(L"run.log");
    WriteTextFile(target, "precious\n");
    // Creating links may be impossible on some systems, in which case the test is skipped and not
    // failed.
    if (!CreateFileLink(target, link)) {
        GTEST_SKIP() << "no file links here";
    }
    // The target is an ordinary file that exists, so the link alone is the reason for the refusal.
    EXPECT_THROW(RunLog{link}, FileError);
    EXPECT_EQ(ReadTextFile(target), "precious\n");
}

TEST(RunLog, RefusesAFolderAndAMissingParent) {
    const Sandbox sandbox;
    const std::wstring folder = sandbox.Path(L"folder");
    WriteTextFile(Directory(folder).Join(L"inside.txt").Path(), "x");
    EXPECT_THROW(RunLog{folder}, FileError);
    EXPECT_THROW(RunLog{sandbox.Path(L"missing/run.log")}, FileError);
    // The failed attempt must not create the missing parent folder on the way.
    EXPECT_FALSE(Exists(sandbox.Path(L"missing")));
}

TEST(RunLog, WithoutAFileWritesNothing) {
    RunLog log;
    EXPECT_FALSE(log.IsOpen());
    log.Write(L"nowhere");
}

TEST(RunLog, TimeStampsAndDefaultNamesAreUtc) {
    using namespace std::chrono;
    struct Case {
        const char* name;
        system_clock::time_point when;
        const wchar_t* stamp;
        const wchar_t* file;
    };
    // Fractions are padded to three digits, so 45ms gives .045. The file name drops them without
    // rounding: 23:59:59.999 stays 235959 and does not move to the next day.
    const Case cases[] = {
        {"epoch", system_clock::time_point{}, L"1970-01-01 00:00:00.000Z",
         L"Pellamor-uninstall-19700101-000000Z.log"},
        {"leap day, late", sys_days{2028y / February / 29} + 23h + 59min + 59s + 999ms,
         L"2028-02-29 23:59:59.999Z", L"Pellamor-uninstall-20280229-235959Z.log"},
        {"morning", sys_days{2026y / December / 18} + 1h + 2min + 3s + 45ms,
         L"2026-12-18 01:02:03.045Z", L"Pellamor-uninstall-20261218-010203Z.log"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LogTimeStamp(c.when), c.stamp) << c.name;
        EXPECT_EQ(DefaultLogName(L"Pellamor", c.when), c.file) << c.name;
    }
}

} // namespace
