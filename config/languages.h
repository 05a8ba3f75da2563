#pragma once

#include <string>
#include <vector>

/// A language the user interface can be shown in.
struct LanguageEntry {
    /// Two letters, lower case ("de").
    std::wstring code;
    /// The language's own name ("Deutsch").
    std::wstring name;
};

/// The codes of the languages that have a translation catalog, English first.
extern const std::vector<std::wstring> catalogLanguages;

/// Every language the program has a name for, in the order the language control lists them;
/// only those with a catalog are offered.
extern const std::vector<LanguageEntry> languageTable;

/// The language asked for ("lang", may be empty) and the languages that have a catalog.
struct LanguageSelection {
    std::wstring requested;
    std::vector<std::wstring> languages;
};
