#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include <wx/string.h>

#include "config/languages.h"

/// The names shown by the language control and the position of the language in use.
struct LanguageNames {
    std::vector<std::wstring> names;
    std::size_t selected = 0;
};

/// The languages offered to the user, the language in use and its catalog, installed as the
/// process-wide translations. One per window run; every call happens on the GUI thread.
class TranslateManager {
public:
    /// Offers, in the order of selection.languages, each language that languageTable names,
    /// and selects selection.requested, or the system language when that is empty; English when
    /// the language asked for has no catalog (codes compare exactly). Calls no listener.
    TranslateManager(std::wstring domain, const LanguageSelection& selection);

    /// Switches to languages[index] (which must exist): installs a new translations object with
    /// that language's catalog from this executable's resources, then calls the
    /// language-changed listener and the language-code listener. Also when the language is the
    /// one in use.
    void SelectLanguage(std::size_t index);
    /// The display names of the offered languages and the position of the language in use.
    LanguageNames LanguageChoices() const;
    /// Replaces the language-code listener and, when it is not empty, calls it at once with the
    /// code in use.
    void SetLanguageCodeListener(std::function<void(const std::wstring&)> listener);
    /// Replaces the language-changed listener; it is not called now.
    void SetLanguageChangedListener(std::function<void()> listener);

    /// The code of the language in use; never empty.
    const std::wstring& GetCurrent() const { return current; }
    /// The offered languages.
    const std::vector<LanguageEntry>& GetLanguages() const { return languages; }

private:
    std::wstring domain;
    std::wstring current;
    std::vector<LanguageEntry> languages;
    std::function<void()> languageChanged;
    std::function<void(const std::wstring&)> languageCode;
};

/// The translation of a message identifier in the installed catalog, or the identifier itself
/// when there is none. A copy: after a language switch, translate again.
wxString Translate(const wxString& id);
