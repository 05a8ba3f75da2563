#include <gtest/gtest.h>

#include "config/command_line.h"

namespace {

struct ParseCase {
    const char* name;
    std::vector<std::wstring> arguments; // the program path is prepended
    ConfigMap expected;                  // without "0"
};

TEST(ParseCommandLine, Table) {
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
    ParseCommandLine({L"/x", L"y"}, d);
    EXPECT_EQ(d.All(), (ConfigMap{{L"x", L"y"}}));
}

TEST(SerializeOptions, WritesOptionsInMapOrderWithoutTrailingBlank) {
    ConfigDictionary d{{L"0", L"C:\\p.exe"}, {L"lang", L"de"}, {L"silent", L""}};
    const std::wstring s = SerializeOptions(d, {L"0"});
    EXPECT_TRUE(s == L"/lang=de /silent" || s == L"/silent /lang=de") << s.size();
    EXPECT_EQ(SerializeOptions(ConfigDictionary(), {}), L"");
    EXPECT_EQ(SerializeOptions(ConfigDictionary{{L"0", L"p"}}, {L"0"}), L"");
    EXPECT_EQ(SerializeOptions(ConfigDictionary{{L"0", L"p"}}, {}), L"/0=p");
}

TEST(SerializeOptions, RoundTripsThroughTheParser) {
    ConfigDictionary d{{L"screen", L"set"}, {L"pos", L"-5,7"}, {L"lang", L"fr"}, {L"run", L""}};
    std::vector<std::wstring> arguments{L"prog"};
    std::wstring s = SerializeOptions(d, {});
    for (std::size_t start = 0; start <= s.size();) {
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

} // namespace
