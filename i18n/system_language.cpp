#include "i18n/system_language.h"

#include <wx/intl.h>
#include <wx/uilocale.h>

std::wstring SystemLanguageCode() {
    // wxUILocale knows the system language also when its locale is not installed; wxLocale
    // does not.
    const int language = wxUILocale::GetSystemLanguage();
    if (language == wxLANGUAGE_UNKNOWN || language == wxLANGUAGE_DEFAULT) {
        return {};
    }
    return wxUILocale::GetLanguageCanonicalName(language).ToStdWstring().substr(0, 2);
}
