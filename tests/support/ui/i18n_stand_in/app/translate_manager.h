#pragma once

// Stand-in until the language code lands: the interface the window code uses. Remove with
// this folder once app/ provides the real header.

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <wx/string.h>

#include "flow/client.h"

struct LanguageEntry {
    std::wstring code;
    std::wstring displayName;
};

struct LanguageNames {
    std::vector<std::wstring> names;
    std::size_t selected = 0;
};

class TranslateManager {
public:
    TranslateManager(std::wstring domain, const LanguageSelection& selection);

    void SelectLanguage(std::size_t index);
    LanguageNames LanguageChoices() const;
    void SetLanguageCodeListener(std::function<void(const std::wstring&)> listener);
    void SetLanguageChangedListener(std::function<void()> listener);
    const std::wstring& GetCurrent() const { return current; }

private:
    std::wstring domain;
    std::wstring current;
    std::vector<LanguageEntry> languages;
    std::function<void()> languageChanged;
    std::function<void(const std::wstring&)> languageCode;
};

wxString Translate(const wxString& id);
