/*
 * Holds the offered languages and swaps the process-wide wxWidgets catalog when one is chosen. The
 * constructor filters the configured codes through languageTable, picks a start language and goes
 * through the same SelectLanguage as later switches. Listeners run after the new catalog is in
 * place, so Translate already answers in the new language when they call it.
 */
#include "i18n/translate_manager.h"

#include <memory>
#include <utility>

#include <wx/log.h>
#include <wx/translation.h>

#include "i18n/catalog_loader.h"
#include "i18n/system_language.h"

TranslateManager::TranslateManager(std::wstring catalogDomain, const LanguageSelection& selection)
    : domain(std::move(catalogDomain)) {
    for (const std::wstring& code : selection.languages) {
        // A code that languageTable does not know is dropped without notice.
        for (const LanguageEntry& entry : languageTable) {
            if (entry.code == code) {
                languages.push_back(entry);
                break;
            }
        }
    }
    const std::wstring requested =
        selection.requested.empty() ? SystemLanguageCode() : selection.requested;
    // When no offered code matches, the first offered language stays selected.
    std::size_t index = 0;
    for (std::size_t i = 0; i < languages.size(); ++i) {
        if (languages[i].code == requested) {
            index = i;
            break;
        }
    }
    // No listener can be set yet, so this only installs the catalog. With no offered language,
    // at() throws std::out_of_range.
    SelectLanguage(index);
}

void TranslateManager::SelectLanguage(std::size_t index) {
    // at() throws for a bad index before anything has changed.
    current = languages.at(index).code;
    auto translations = std::make_unique<wxTranslations>();
    // The translations object takes ownership of the loader, hence the release.
    translations->SetLoader(NewCatalogLoader().release());
    translations->SetLanguage(current);
    {
        // A missing or damaged catalog leaves the texts in English; nothing is reported.
        const wxLogNull quiet;
        translations->AddCatalog(domain);
    }
    wxTranslations::Set(translations.release()); // deletes the previous one
    if (languageChanged) {
        languageChanged();
    }
    if (languageCode) {
        languageCode(current);
    }
}

LanguageNames TranslateManager::LanguageChoices() const {
    LanguageNames choices;
    for (std::size_t i = 0; i < languages.size(); ++i) {
        choices.names.push_back(languages[i].name);
        if (languages[i].code == current) {
            choices.selected = i;
        }
    }
    return choices;
}

void TranslateManager::SetLanguageCodeListener(std::function<void(const std::wstring&)> listener) {
    languageCode = std::move(listener);
    // A late listener learns the present code at once instead of waiting for the next switch.
    if (languageCode) {
        languageCode(current);
    }
}

void TranslateManager::SetLanguageChangedListener(std::function<void()> listener) {
    languageChanged = std::move(listener);
}

wxString Translate(const wxString& id) {
    return wxGetTranslation(id);
}
