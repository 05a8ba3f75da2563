/*
 * Offers a fixed set of language names and relabels registered controls through the wxWidgets
 * translation lookup. Choosing a language here updates the current code and calls the listeners;
 * it loads no catalog and does not relabel anything itself. The label lists are shared by the
 * whole process and only grow.
 */
#include <map>
#include <utility>
#include <vector>

#include <wx/intl.h>
#include <wx/stattext.h>
#include <wx/translation.h>

#include "app/label_registry.h"
#include "app/translate_manager.h"

// Stand-in until the language code lands: a few names, no catalogs.

namespace {

const std::map<std::wstring, std::wstring> names = {
    {L"en", L"English"}, {L"de", L"Deutsch"}, {L"ja", L"日本語"}, {L"ru", L"Русский"}};

} // namespace

TranslateManager::TranslateManager(std::wstring catalogDomain, const LanguageSelection& selection)
    : domain(std::move(catalogDomain)) {
    // Keeps the caller's order and drops codes without a name above.
    for (const auto& code : selection.languages) {
        if (const auto found = names.find(code); found != names.end()) {
            languages.push_back({code, found->second});
        }
    }
    // The first language is the fallback when the requested one was not kept.
    std::size_t index = 0;
    for (std::size_t i = 0; i < languages.size(); ++i) {
        if (languages[i].code == selection.requested) {
            index = i;
        }
    }
    // With no language kept, at(0) throws std::out_of_range out of the constructor. No listener is
    // set yet, so none is called.
    SelectLanguage(index);
}

void TranslateManager::SelectLanguage(std::size_t index) {
    // A bad index throws here, before current changes or a listener hears of it. Both listeners
    // then see the new code.
    current = languages.at(index).code;
    if (languageChanged) {
        languageChanged();
    }
    if (languageCode) {
        languageCode(current);
    }
}

LanguageNames TranslateManager::LanguageChoices() const {
    std::vector<std::wstring> result;
    std::size_t selected = 0;
    for (std::size_t i = 0; i < languages.size(); ++i) {
        result.push_back(languages[i].displayName);
        if (languages[i].code == current) {
            selected = i;
        }
    }
    return {result, selected};
}

void TranslateManager::SetLanguageCodeListener(std::function<void(const std::wstring&)> listener) {
    languageCode = std::move(listener);
    // The new listener gets the current code at once, so it need not wait for the next selection;
    // the other setter makes no such call.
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

namespace {

struct Entry {
    wxWindow* control;
    wxString id;
    int width;
    wxString argument;
};

// The pointers are not owned and entries are never dropped, so each control must still exist
// whenever RetranslateAll runs.
std::vector<Entry> plain;
std::vector<Entry> wrapped;
std::vector<Entry> formatted;

} // namespace

void LabelRegistry::AddLabel(wxWindow* control, const wxString& id) {
    plain.push_back({control, id, 0, {}});
}

void LabelRegistry::AddWrappedLabel(wxStaticText* control, const wxString& id, int width) {
    wrapped.push_back({control, id, width, {}});
}

void LabelRegistry::AddFormattedLabel(wxStaticText* control, const wxString& id, int width,
                                      const wxString& argument) {
    formatted.push_back({control, id, width, argument});
}

void LabelRegistry::RetranslateAll() {
    for (const auto& entry : plain) {
        entry.control->SetLabel(wxGetTranslation(entry.id));
    }
    for (const auto& entry : wrapped) {
        // Wrap puts line breaks into the label itself, so the unbroken text is set again first.
        entry.control->SetLabel(wxGetTranslation(entry.id));
        if (auto* text = dynamic_cast<wxStaticText*>(entry.control)) {
            text->Wrap(entry.width);
        }
    }
    for (const auto& entry : formatted) {
        // The translation serves as the format string, so it must keep a placeholder that takes
        // one string.
        entry.control->SetLabel(wxString::Format(wxGetTranslation(entry.id), entry.argument));
        if (auto* text = dynamic_cast<wxStaticText*>(entry.control)) {
            text->Wrap(entry.width);
        }
    }
}
