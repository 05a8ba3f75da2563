/*
 * Checks which language code is derived from the POSIX locale variables and which catalog language
 * TranslateManager then starts with. LocaleVariables puts a case's values into the process
 * environment and its destructor puts the old ones back, so the object has to exist before the
 * code under test runs and stay alive until the checks are done.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "config/languages.h"
#include "i18n/system_language.h"
#include "i18n/translate_manager.h"

namespace {

/// Sets the locale variables for one case and restores them afterwards.
class LocaleVariables {
public:
    LocaleVariables(const char* all, const char* messages, const char* lang) {
        for (const char* name : names) {
            const char* value = std::getenv(name);
            // Copied into a string because the pointer from getenv may stop being valid at the
            // next setenv. A nullopt keeps "not set" apart from "set but empty".
            saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
        // No case sets LANGUAGE, so it is removed to keep the value of the machine running the
        // tests out of the result.
        Put("LANGUAGE", nullptr);
        Put("LC_ALL", all);
        Put("LC_MESSAGES", messages);
        Put("LANG", lang);
    }
    ~LocaleVariables() {
        for (std::size_t i = 0; i < std::size(names); ++i) {
            // saved was filled in the order of names, so the same index belongs to both; a
            // variable that was not set before is removed again.
            Put(names[i], saved[i] ? saved[i]->c_str() : nullptr);
        }
    }
    LocaleVariables(const LocaleVariables&) = delete;
    LocaleVariables& operator=(const LocaleVariables&) = delete;

private:
    static void Put(const char* name, const char* value) {
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    static constexpr const char* names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::optional<std::string>> saved;
};

TEST(SystemLanguageCode, FromTheLocaleVariables) {
    struct Case {
        const char* all;
        const char* messages;
        const char* lang;
        const wchar_t* expected;
    };
    // None of these locales needs to be installed.
    const Case cases[] = {
        {nullptr, nullptr, "de_DE.UTF-8", L"de"},
        {nullptr, nullptr, "sk_SK.UTF-8", L"sk"},
        {nullptr, nullptr, "nb_NO.UTF-8", L"nb"},
        {nullptr, nullptr, "pt_BR.UTF-8", L"pt"},
        {nullptr, "fr_FR.UTF-8", "de_DE.UTF-8", L"fr"},       // LC_MESSAGES before LANG
        {"ja_JP.UTF-8", "fr_FR.UTF-8", "de_DE.UTF-8", L"ja"}, // LC_ALL before both
    };
    for (const Case& c : cases) {
        // Lives for one turn of the loop, so the next case starts from the original environment.
        const LocaleVariables locale(c.all, c.messages, c.lang);
        EXPECT_EQ(SystemLanguageCode(), c.expected) << c.lang;
    }
}

TEST(TranslateManager, FirstLanguageFromTheSystem) {
    struct Case {
        const char* lang;
        const wchar_t* code;
        std::size_t selected;
    };
    // The second number is the position in the offered list: German is at 3, Norwegian at 10, and
    // Slovak falls back to English at 0.
    const Case cases[] = {
        {"de_DE.UTF-8", L"de", 3},
        {"sk_SK.UTF-8", L"en", 0}, // no Slovak catalog
        {"nb_NO.UTF-8", L"nb", 10},
    };
    for (const Case& c : cases) {
        const LocaleVariables locale(nullptr, nullptr, c.lang);
        const TranslateManager manager(L"Pellamor", {L"", catalogLanguages});
        EXPECT_EQ(manager.GetCurrent(), c.code) << c.lang;
        EXPECT_EQ(manager.LanguageChoices().selected, c.selected) << c.lang;
    }
    // A lang value wins over the system language.
    const LocaleVariables german(nullptr, nullptr, "de_DE.UTF-8");
    // The locale says German, so getting sv shows that the given value was used.
    EXPECT_EQ(TranslateManager(L"Pellamor", {L"sv", catalogLanguages}).GetCurrent(), L"sv");
}

} // namespace
