/*
 * Covers how TranslateManager picks its first language, offers the list of choices, loads catalogs
 * from the executable's resources and reports a switch. Constructing a manager already installs
 * the catalog, after which Translate, called here through T, gives texts in that language. The
 * installed translations are global to the process, so each test creates its own manager before it
 * looks at a text.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <wx/translation.h>

#include "config/config.h"
#include "config/languages.h"
#include "i18n/translate_manager.h"
#include "i18n_test_environment.h"
#include "system/resources.h"

namespace {

// Initialising this variable registers the environment before main runs, so the toolkit is ready
// before the first test. GoogleTest takes ownership of the object and deletes it.
const auto* const toolkit = ::testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

const wchar_t* const domain = L"Pellamor";
const wchar_t* const description = L"Fix and update all the device drivers by yourself. The "
                                   L"software is totally free and you do not need call to "
                                   L"service center.";

std::wstring T(const wchar_t* id) {
    return Translate(id).ToStdWstring();
}

TEST(TranslateManager, OffersTheCatalogLanguagesInTheirOrder) {
    const TranslateManager manager(domain, {L"en", catalogLanguages});
    const LanguageNames choices = manager.LanguageChoices();
    // Stops the test on a wrong size, because the fixed positions and the loop below would
    // otherwise read past the end.
    ASSERT_EQ(choices.names.size(), catalogLanguages.size());
    EXPECT_EQ(choices.names.front(), L"English");
    EXPECT_EQ(choices.names[9], L"日本語");
    EXPECT_EQ(choices.names.back(), L"汉语");
    for (std::size_t i = 0; i < catalogLanguages.size(); ++i) {
        EXPECT_EQ(manager.GetLanguages()[i].code, catalogLanguages[i]);
    }
}

TEST(TranslateManager, FirstLanguageFromTheLangOption) {
    struct Case {
        const wchar_t* lang;
        const wchar_t* code;
        std::size_t selected;
        const wchar_t* name;
    };
    const Case cases[] = {
        {L"sv", L"sv", 15, L"Svenska"}, {L"de", L"de", 3, L"Deutsch"},
        {L"en", L"en", 0, L"English"},  {L"DE", L"en", 0, L"English"}, // codes compare exactly
        {L"sk", L"en", 0, L"English"},  {L"xx", L"en", 0, L"English"}, // no catalog
    };
    for (const Case& c : cases) {
        const TranslateManager manager(domain, {c.lang, catalogLanguages});
        const LanguageNames choices = manager.LanguageChoices();
        EXPECT_EQ(manager.GetCurrent(), c.code) << c.lang;
        EXPECT_EQ(choices.selected, c.selected) << c.lang;
        EXPECT_EQ(choices.names.at(choices.selected), c.name) << c.lang;
    }
}

TEST(TranslateManager, CodesWithoutATableRowAreNotOffered) {
    // The row for xx is dropped, which leaves de at 0 and en at 1. The selected position counts in
    // this shortened list, not in the one passed in, where en is at 2.
    const TranslateManager manager(domain, {L"en", {L"xx", L"de", L"en"}});
    ASSERT_EQ(manager.GetLanguages().size(), 2u);
    EXPECT_EQ(manager.GetLanguages()[0].code, L"de");
    EXPECT_EQ(manager.LanguageChoices().selected, 1u);
}

// Every catalog comes from this executable's own resources, and it is the right one.
TEST(TranslateManager, EveryLanguageLoadsItsCatalog) {
    for (const std::wstring& code : catalogLanguages) {
        std::wstring upper = code;
        for (wchar_t& c : upper) {
            // Shifts a letter by the distance between the cases, so de becomes DE. This works only
            // for the letters a to z; a code with a hyphen or digit would come out garbled.
            c = static_cast<wchar_t>(c - L'a' + L'A');
        }
        // Asked for once in capitals and once in small letters: neither the type nor the name of a
        // resource may depend on case.
        EXPECT_FALSE(FindEmbeddedResource(L"MOFILE", L"PELLAMOR_" + upper).empty()) << code;
        EXPECT_FALSE(FindEmbeddedResource(L"mofile", L"pellamor_" + code).empty()) << code;

        const TranslateManager manager(domain, {code, catalogLanguages});
        ASSERT_EQ(manager.GetCurrent(), code);
        ASSERT_NE(wxTranslations::Get(), nullptr);
        // The header is read from the loaded catalog itself, so two catalogs stored under each
        // other's names would be noticed here.
        EXPECT_EQ(wxTranslations::Get()->GetHeaderValue("Language", domain), code) << code;
        if (code == L"en") {
            EXPECT_EQ(T(L"Uninstall"), L"Uninstall");
            EXPECT_EQ(T(description), description);
        } else {
            EXPECT_NE(T(L"Uninstall"), L"Uninstall") << code;
            EXPECT_FALSE(T(L"Uninstall").empty()) << code;
        }
        EXPECT_EQ(T(L"Connection error: %i"), L"Connection error: %i") << code; // in no catalog
    }
}

TEST(TranslateManager, NorwegianShowsTheDescriptionInEnglish) {
    const TranslateManager manager(domain, {L"nb", catalogLanguages});
    // An identifier that comes back unchanged means there is no translation for it. The two
    // shorter texts below do change, which shows that the Norwegian catalog is loaded and only
    // this text is left in English.
    EXPECT_EQ(T(description), description);
    EXPECT_NE(T(L"Fix and update all the device drivers by yourself"),
              L"Fix and update all the device drivers by yourself");
    EXPECT_NE(T(L"Update old drivers"), L"Update old drivers");
}

TEST(TranslateManager, WithoutACatalogEveryTextIsItsIdentifier) {
    const TranslateManager manager(L"Missing", {L"de", catalogLanguages});
    // The chosen code does not depend on a catalog being found: de stays current although the
    // lookups give back their identifiers.
    EXPECT_EQ(manager.GetCurrent(), L"de");
    EXPECT_EQ(T(L"Uninstall"), L"Uninstall");
}

TEST(TranslateManager, ListenersAndTheLangValue) {
    auto commandLine = std::make_shared<ConfigDictionary>(
        std::initializer_list<std::pair<std::wstring, std::wstring>>{{L"lang", L"de"}});
    ConfigLibrary config({commandLine});
    TranslateManager manager(domain, {config.Get(L"lang"), catalogLanguages});
    // Both listeners write into this one list, so it also shows which of them ran first.
    std::vector<std::wstring> calls;

    manager.SetLanguageChangedListener([&] { calls.push_back(L"changed"); });
    EXPECT_TRUE(calls.empty()); // not called at once
    manager.SetLanguageCodeListener([&](const std::wstring& code) {
        calls.push_back(L"code " + code);
        // The new value is visible through config, while the command line's own dictionary keeps
        // de, as checked below.
        config.Set(L"lang", code);
    });
    EXPECT_EQ(calls, std::vector<std::wstring>{L"code de"}); // called at once

    calls.clear();
    manager.SelectLanguage(6); // fr
    EXPECT_EQ(calls, (std::vector<std::wstring>{L"changed", L"code fr"}));
    EXPECT_EQ(config.Get(L"lang"), L"fr");
    EXPECT_EQ(commandLine->Get(L"lang"), L"de");
    EXPECT_EQ(manager.LanguageChoices().selected, 6u);
    EXPECT_NE(T(L"Uninstall"), L"Uninstall");

    // The language in use again: the catalog is installed anew and both listeners run.
    const wxTranslations* before = wxTranslations::Get();
    calls.clear();
    manager.SelectLanguage(6);
    EXPECT_EQ(calls, (std::vector<std::wstring>{L"changed", L"code fr"}));
    // Only the addresses are compared. The old object is deleted when another is installed, so
    // before must not be dereferenced here.
    EXPECT_NE(wxTranslations::Get(), before);

    // Empty listeners are not called.
    manager.SetLanguageChangedListener({});
    manager.SetLanguageCodeListener({});
    calls.clear();
    // The switch itself still takes place without listeners: Uninstall was French until now and is
    // English again afterwards.
    manager.SelectLanguage(0);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(T(L"Uninstall"), L"Uninstall");
}

} // namespace
