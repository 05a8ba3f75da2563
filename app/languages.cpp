#include "app/languages.h"

#include <wx/intl.h>

const std::vector<std::wstring> catalogLanguages = {
    L"en", L"cs", L"da", L"de", L"es", L"fi", L"fr", L"hu", L"it", L"ja",
    L"nb", L"nl", L"pl", L"pt", L"ru", L"sv", L"tr", L"uk", L"zh"};

std::wstring SystemLanguageCode() {
    const int language = wxLocale::GetSystemLanguage();
    if (language == wxLANGUAGE_UNKNOWN || language == wxLANGUAGE_DEFAULT) {
        return {};
    }
    return wxLocale::GetLanguageCanonicalName(language).ToStdWstring().substr(0, 2);
}
