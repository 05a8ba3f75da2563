/*
 * Checks the option store, its layering and the built-in tables. A ConfigDictionary holds one set
 * of pairs; a ConfigLibrary looks through several shared ones in order, with a layer of its own in
 * front that takes the writes. The built-in settings and branding are compared whole with copies
 * kept here, so a change to either table has to be made in both places. BuildProductTexts turns
 * branding and a mode number into the texts for an installation or an uninstallation.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "config/config.h"

namespace {

// Returns a shared pointer so that a test can hand the dictionary to a library and still look at
// it or change it afterwards. The named parameter is needed because std::make_shared cannot deduce
// a type from a braced list.
std::shared_ptr<ConfigDictionary>
Dict(std::initializer_list<std::pair<std::wstring, std::wstring>> p) {
    return std::make_shared<ConfigDictionary>(p);
}

TEST(ConfigDictionary, FirstOfRepeatedPairsWinsAndSetReplaces) {
    // The first "a" stays when the dictionary is built from pairs. On the command line it is the
    // other way round: there a later occurrence replaces the earlier one.
    ConfigDictionary d{{L"a", L"1"}, {L"a", L"2"}, {L"b", L""}};
    EXPECT_EQ(d.Get(L"a"), L"1");
    EXPECT_TRUE(d.Has(L"b"));
    EXPECT_FALSE(d.Has(L"B")); // keys are case-sensitive
    // A missing key reads as empty text, just like a key stored with an empty value; only Has
    // tells the two apart.
    EXPECT_EQ(d.Get(L"missing"), L"");
    d.Set(L"a", L"3");
    EXPECT_EQ(d.Get(L"a"), L"3");
    EXPECT_EQ(d.All().size(), 2u);
    EXPECT_FALSE(d.Empty());
    EXPECT_TRUE(ConfigDictionary().Empty());
}

TEST(Config, GetFlag) {
    struct Case {
        const wchar_t* name;
        const wchar_t* value; // nullptr: key absent
        bool expected;
    };
    // A flag is set by any value other than empty text and exactly "0". The value is compared as
    // text, not as a number, so "00" counts as set.
    const Case cases[] = {
        {L"absent", nullptr, false}, {L"empty", L"", false}, {L"zero", L"0", false},
        {L"one", L"1", true},        {L"yes", L"yes", true}, {L"double zero", L"00", true},
    };
    for (const auto& c : cases) {
        ConfigDictionary d;
        if (c.value) {
            d.Set(L"k", c.value);
        }
        EXPECT_EQ(d.GetFlag(L"k"), c.expected) << c.name;
    }
    ConfigDictionary d;
    d.SetFlag(L"f");
    EXPECT_EQ(d.Get(L"f"), L"1");
}

TEST(ConfigLibrary, UpperLayersWinAndWritesStayInOwnLayer) {
    auto commandLine = Dict({{L"SystemName", L""}, {L"lang", L"fr"}});
    auto builtIn = Dict({{L"SystemName", L"Pellamor"}, {L"MainExe", L"pellamor.exe"}});
    // The first dictionary is the upper one. Presence decides, not content: the look-up stops at
    // the first layer that has the key.
    ConfigLibrary lib({commandLine, builtIn});

    EXPECT_EQ(lib.Get(L"SystemName"), L""); // an empty upper value hides the built-in one
    EXPECT_TRUE(lib.Has(L"MainExe"));
    EXPECT_EQ(lib.Get(L"MainExe"), L"pellamor.exe");

    // The write goes to the library's own layer, which hides the "fr" below it but leaves both
    // shared dictionaries as they were.
    lib.Set(L"lang", L"de");
    EXPECT_EQ(lib.Get(L"lang"), L"de");
    EXPECT_EQ(commandLine->Get(L"lang"), L"fr");
    EXPECT_FALSE(builtIn->Has(L"lang"));

    const ConfigMap all = lib.All();
    // Three keys remain out of four pairs and one write, since each key appears once with its
    // uppermost value.
    EXPECT_EQ(all.size(), 3u);
    EXPECT_EQ(all.at(L"lang"), L"de");
    EXPECT_EQ(all.at(L"SystemName"), L"");
}

TEST(ConfigLibrary, EmptyOnlyWhenEveryLayerIsEmpty) {
    auto a = Dict({});
    ConfigLibrary lib({a});
    EXPECT_TRUE(lib.Empty());
    // The library shares the dictionary instead of copying it, so a key added later shows through,
    // and even an empty value makes the layer count as not empty.
    a->Set(L"x", L"");
    EXPECT_FALSE(lib.Empty());
    // With no layers passed in, the flag can only land in the library's own layer, which counts
    // too.
    ConfigLibrary own({});
    own.SetFlag(L"y");
    EXPECT_FALSE(own.Empty());
}

TEST(BuiltInConfig, WholeTable) {
    const ConfigMap expected = {
        {L"SystemName", L"Pellamor"},
        {L"MainExe", L"pellamor.exe"},
        {L"Publisher", L"Vornholm LTD."},
        {L"ConfigUrl", L"https://api.olvaren.example/apps/olvaren-pellamor/payload"},
        {L"Registry", L"Olvaren"},
        {L"AppData", L"Olvaren"},
        {L"Uninstaller", L"PellamorUninstaller.exe"},
        {L"application.urls.installer", L"https://download.olvaren.example/program_downloader.php"},
        {L"application.urls.landing", L"https://www.olvaren.example"},
        {L"application.urls.delete", L"https://www.olvaren.example/support/faq/question/155.html"},
        {L"application.urls.eula", L"https://www.olvaren.example/terms.html"},
        {L"application.urls.privacy", L"https://www.olvaren.example/privacy_policies.html"},
        {L"opt.desktop", L"1"},
        {L"opt.menu", L"1"},
        {L"nofree", L"1"},
        {L"msvc2019", L""},
    };
    EXPECT_EQ(builtInConfig->All(), expected);
    EXPECT_FALSE(builtInConfig->GetFlag(L"msvc2019")) << "present but empty";
}

TEST(BrandingDictionary, WholeTable) {
    const BrandingTable::Rows expected = {
        {"DisplayName", L"Olvaren Pellamor"},
        {"Thesis", L""},
        {"Description", L"Fix and update all the device drivers by yourself. The software is "
                        L"totally free and you do not need call to service center."},
        {"Info1", L"Update old drivers"},
        {"Info2", L"Find missing drivers"},
        {"Info3", L"Install drivers automatically in one click"},
        {"Info4", L"Daily updated drivers database"},
        {"Domain", L"Pellamor"},
        {"ButtonColor", L"#01B8EB"},
        {"ButtonHover", L"#018FD1"},
        {"ButtonPress", L"#01CEF9"},
        {"LabelColor", L"#FFFFFF"},
    };
    EXPECT_EQ(BrandingDictionary.All(), expected);
}

TEST(BrandingDictionary, StrictAndReportingLookUps) {
    EXPECT_EQ(BrandingDictionary.At("Domain"), L"Pellamor");
    EXPECT_EQ(BrandingDictionary.At("ButtonColor"), L"#01B8EB");
    // Find reports a missing row as nullptr, while a row with empty text, such as "Thesis", still
    // gives a pointer.
    EXPECT_EQ(BrandingDictionary.Find("LabelHover"), nullptr);
    ASSERT_NE(BrandingDictionary.Find("Thesis"), nullptr);
    try {
        BrandingDictionary.At("BottomDesc");
        FAIL() << "no error";
    } catch (const std::out_of_range& e) {
        // The wording is part of the check: an out_of_range with any other message fails too.
        EXPECT_STREQ(e.what(), "invalid unordered_map<K, T> key");
    }
}

TEST(BuildProductTexts, BuiltInBrandingByMode) {
    // Mode 1 selects the uninstall texts and mode 0 the installation texts; the branding rows are
    // the same for both.
    const ProductTexts u = BuildProductTexts(BrandingDictionary, 1);
    EXPECT_EQ(u.displayName, L"Olvaren Pellamor");
    EXPECT_EQ(u.thesis, L"");
    EXPECT_EQ(u.progressTitle, L"Uninstalling");
    EXPECT_EQ(u.finishMessage, L"Uninstall complete");
    EXPECT_EQ(u.finishButton, L"Close");
    EXPECT_TRUE(u.description.starts_with(L"Fix and update all the device drivers"));
    EXPECT_EQ(u.infoLines,
              (std::vector<std::wstring>{L"Update old drivers", L"Find missing drivers",
                                         L"Install drivers automatically in one click",
                                         L"Daily updated drivers database"}));
    // The built-in table has no rows for these texts. They come out empty instead of raising the
    // error that At gives for a missing key.
    EXPECT_EQ(u.bottomDesc, L"");
    EXPECT_EQ(u.frontOptionLink, L"");

    const ProductTexts i = BuildProductTexts(BrandingDictionary, 0);
    EXPECT_EQ(i.progressTitle, L"Installation");
    EXPECT_EQ(i.finishMessage, L"Installation completed. The software will be launched after the "
                               L"installer is finished");
    EXPECT_EQ(i.finishButton, L"Continue");
}

TEST(BuildProductTexts, GapEndsInfoLinesAndMissingKeysStayEmpty) {
    // Info lines are read from "Info1" upwards until a number is missing. "Info2" is absent here,
    // so "Info3" is not reached and the list holds just "one".
    const BrandingTable branding({{"Info1", L"one"}, {"Info3", L"three"}, {"BottomUrl", L"u"}});
    const ProductTexts t = BuildProductTexts(branding, 1);
    EXPECT_EQ(t.infoLines, std::vector<std::wstring>{L"one"});
    EXPECT_EQ(t.displayName, L"");
    EXPECT_EQ(t.bottomUrl, L"u");
    EXPECT_TRUE(BuildProductTexts(BrandingTable({}), 0).infoLines.empty());
}

} // namespace
