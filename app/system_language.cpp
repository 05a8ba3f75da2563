/*
 * Asks the toolkit for the system language and shortens its name, so "pt_BR" becomes "pt".
 */
#include <wx/intl.h>

#include "app/languages.h"

std::wstring SystemLanguageCode() {
    const int language = wxLocale::GetSystemLanguage();
    if (language == wxLANGUAGE_UNKNOWN || language == wxLANGUAGE_DEFAULT) {
        return {};
    }
    return wxLocale::GetLanguageCanonicalName(language).ToStdWstring().substr(0, 2);
}
