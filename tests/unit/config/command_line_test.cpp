/*
 * Checks that a program's arguments turn into options and back again without loss. Tables of
 * arguments go through ParseCommandLine, and the resulting map is compared whole, so a stray entry
 * fails just as a missing one does. SerializeOptions goes the other way, and two round trips feed
 * its text back to a parser: one cuts it at blanks by hand, the other sends it through
 * StartedArguments, where quoting matters. The two parsers differ in position 0: ParseCommandLine
 * treats it as an ordinary argument, ParseProgramArguments leaves it out.
 */
#include <gtest/gtest.h>

#include "config/command_line.h"
#include "unit/config/started_arguments.h"

namespace {

struct ParseCase {
    const char* name;
    std::vector<std::wstring> arguments; // the program path is prepended
    ConfigMap expected;                  // without "0"
};

TEST(ParseCommandLine, Table) {
    // An option without a value stays pending: a following plain argument becomes its value, a
    // following option leaves it empty. A plain argument with nothing pending is stored under its
    // position, counted with the program path as 0. So for "/a", "", "b" the empty argument at 2
    // is used up as the value of "a", and "b" is stored under "3".
    const ParseCase cases[] = {
        {"value after equals", {L"/lang=de"}, {{L"lang", L"de"}}},
        {"value as next argument", {L"/lang", L"de"}, {{L"lang", L"de"}}},
        {"double hyphen", {L"--lang=de"}, {{L"lang", L"de"}}},
        {"bare option", {L"/silent"}, {{L"silent", L""}}},
        {"bare option takes next plain", {L"/silent", L"x"}, {{L"silent", L"x"}}},
        {"noadmin bare", {L"/noadmin"}, {{L"noadmin", L""}}},
        {"noadmin set", {L"/noadmin=1"}, {{L"noadmin", L"1"}}},
        {"pending flushed by next option", {L"/a", L"/b=2"}, {{L"a", L""}, {L"b", L"2"}}},
        {"single hyphen is plain", {L"-x", L"-"}, {{L"1", L"-x"}, {L"2", L"-"}}},
        {"value keeps later equals", {L"--lang=de=at"}, {{L"lang", L"de=at"}}},
        {"empty key stores value by index", {L"/=v"}, {{L"1", L"v"}}},
        {"lone slash is plain", {L"/"}, {{L"1", L"/"}}},
        {"lone double hyphen is plain", {L"--"}, {{L"1", L"--"}}},
        {"trailing equals takes next plain", {L"/lang=", L"fr"}, {{L"lang", L"fr"}}},
        {"trailing equals at end", {L"/lang="}, {{L"lang", L""}}},
        {"case-sensitive key", {L"/Silent"}, {{L"Silent", L""}}},
        {"later occurrence replaces", {L"/lang=de", L"/lang=fr"}, {{L"lang", L"fr"}}},
        {"empty plain argument stores nothing", {L""}, {}},
        {"empty plain argument is a pending value",
         {L"/a", L"", L"b"},
         {{L"a", L""}, {L"3", L"b"}}},
        {"empty key keeps pending", {L"/a", L"/=v"}, {{L"a", L"v"}}},
        {"positional after values", {L"/lang=de", L"p"}, {{L"lang", L"de"}, {L"2", L"p"}}},
        {"non-ascii", {L"/SystemName=Pélla mör"}, {{L"SystemName", L"Pélla mör"}}},
    };
    for (const auto& c : cases) {
        // The path begins with neither a slash nor a double hyphen, so it is plain and takes
        // position 0, and the arguments of the row count from 1.
        std::vector<std::wstring> arguments{
            L"C:\\Program Files\\Pellamor\\PellamorUninstaller.exe"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        ConfigDictionary d;
        ParseCommandLine(arguments, d);
        ConfigMap expected = c.expected;
        expected[L"0"] = arguments[0];
        EXPECT_EQ(d.All(), expected) << c.name;
    }
}

TEST(ParseCommandLine, ProgramPathIsAnOrdinaryFirstArgument) {
    // An option in position 0 is parsed like any other argument.
    ConfigDictionary d;
    // "/x" is pending after position 0 and takes "y", so neither "0" nor "1" appears as a key.
    ParseCommandLine({L"/x", L"y"}, d);
    EXPECT_EQ(d.All(), (ConfigMap{{L"x", L"y"}}));
}

TEST(SerializeOptions, WritesOptionsInMapOrderWithoutTrailingBlank) {
    ConfigDictionary d{{L"0", L"C:\\p.exe"}, {L"lang", L"de"}, {L"silent", L""}};
    const std::wstring s = SerializeOptions(d, {L"0"});
    // Either order passes. What is fixed is the form: one blank between options, none at the end,
    // and no equals sign after a name whose value is empty.
    EXPECT_TRUE(s == L"/lang=de /silent" || s == L"/silent /lang=de") << s.size();
    EXPECT_EQ(SerializeOptions(ConfigDictionary(), {}), L"");
    EXPECT_EQ(SerializeOptions(ConfigDictionary{{L"0", L"p"}}, {L"0"}), L"");
    // The key "0" has no special standing here: it is left out only when the second argument names
    // it.
    EXPECT_EQ(SerializeOptions(ConfigDictionary{{L"0", L"p"}}, {}), L"/0=p");
}

TEST(SerializeOptions, RoundTripsThroughTheParser) {
    // No value here holds a blank, a tab or a quote, so nothing gets quoted and cutting the text
    // at blanks is enough.
    ConfigDictionary d{{L"screen", L"set"}, {L"pos", L"-5,7"}, {L"lang", L"fr"}, {L"run", L""}};
    std::vector<std::wstring> arguments{L"prog"};
    std::wstring s = SerializeOptions(d, {});
    for (std::size_t start = 0; start <= s.size();) {
        // Behind the last blank find returns npos, which min cuts down to the size. The last piece
        // then runs to the end, and start becomes size + 1, which ends the loop.
        const std::size_t end = std::min(s.find(L' ', start), s.size());
        arguments.push_back(s.substr(start, end - start));
        start = end + 1;
    }
    ConfigDictionary parsed;
    ParseCommandLine(arguments, parsed);
    ConfigMap expected = d.All();
    expected[L"0"] = L"prog";
    EXPECT_EQ(parsed.All(), expected);
}

// Quotes are added when the argument is empty or holds a blank, a tab or a quote. Inside them
// backslashes are doubled only in front of a quote, the closing one included: the one backslash
// and quote in the value of "/x" come out as three backslashes and a quote.
TEST(QuoteArgument, QuotesOnlyWhatWindowsWouldSplitOrStrip) {
    struct Case {
        const char* name;
        std::wstring argument;
        std::wstring written;
    };
    const Case cases[] = {
        {"plain: as it is", L"/lang=de", L"/lang=de"},
        {"backslashes without a blank: as they are", L"/x=C:\\dir\\", L"/x=C:\\dir\\"},
        {"blank", L"/launch.args=--tray --quiet", L"\"/launch.args=--tray --quiet\""},
        {"tab", L"/x=a\tb", L"\"/x=a\tb\""},
        {"quote", L"/x=\"", L"\"/x=\\\"\""},
        {"trailing backslash before the closing quote", L"/x=a b\\", L"\"/x=a b\\\\\""},
        {"backslash before a quote", L"/x=\\\"", L"\"/x=\\\\\\\"\""},
        {"backslash elsewhere in quotes", L"/x=a\\b c", L"\"/x=a\\b c\""},
        {"empty", L"", L"\"\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QuoteArgument(c.argument), c.written) << c.name;
    }
}

// An elevated restart passes the options as one command-line text: the restarted program must
// parse exactly the options the first one had, whatever their values hold.
TEST(SerializeOptions, TheRestartedProgramParsesTheSameOptions) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::wstring, std::wstring>> options;
    };
    const Case cases[] = {
        {"blanks", {{L"launch.args", L"--tray --quiet"}}},
        {"a value holding options",
         {{L"launch.args", L"x /silent"}, {L"AppData", L"a /lang=xx"}, {L"lang", L"de"}}},
        {"a leading slash", {{L"launch.args", L"/tray"}, {L"MainExe", L"/opt/p p"}}},
        {"tabs", {{L"launch.args", L"a\tb"}}},
        {"quotes", {{L"launch.args", L"--name \"a b\""}, {L"x", L"\""}, {L"y", L"a\"b"}}},
        {"trailing backslashes",
         {{L"MainExe", L"C:\\Program Files\\Pellamor\\"}, {L"x", L"C:\\dir\\\\"}}},
        {"backslashes before quotes", {{L"x", L"a\\\"b"}, {L"y", L"a\\\\\" b\\"}}},
        {"unicode", {{L"SystemName", L"P\u00E9lla m\u00F6r \u4EA7\u54C1 \U00020BB7"}}},
        {"empty values", {{L"run", L""}, {L"lang", L"de"}, {L"silent", L""}}},
        {"plain values", {{L"pos", L"-5,7"}, {L"screen", L"proc"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ConfigDictionary options(c.options);
        const std::wstring parameters = SerializeOptions(options, {});
        // StartedArguments returns only what follows the path, so a path is put back into position
        // 0 for the parser to skip.
        std::vector<std::wstring> arguments{L"PellamorUninstaller"};
        for (const std::wstring& argument : StartedArguments(parameters)) {
            arguments.push_back(argument);
        }
        // A value that broke apart shows up here: "x /silent" cut at its blank would shorten
        // launch.args to "x" and add an option "silent".
        EXPECT_EQ(ParseProgramArguments(arguments).All(), options.All());
    }
}

TEST(ParseProgramArguments, ThePathIsNoOptionAndIndexesStay) {
    // The path starts with a slash and would become an option if it were parsed. It still counts
    // as position 0, which is why "plain" is stored under "2".
    const ConfigDictionary options =
        ParseProgramArguments({L"/opt/Pellamor/PellamorUninstaller", L"/lang=de", L"plain"});
    EXPECT_EQ(options.All(), (ConfigMap{{L"lang", L"de"}, {L"2", L"plain"}}));
    EXPECT_TRUE(ParseProgramArguments({}).Empty());
}

} // namespace
