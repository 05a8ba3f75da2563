#include "i18n/catalog_loader.h"

#include <string>

#include <wx/log.h>
#include <wx/translation.h>

#include "config/languages.h"
#include "system/resources.h"

namespace {

/// The native counterpart of the toolkit's Windows resource loader, over the table of
/// resources that the build embeds into the executable.
class EmbeddedTranslationsLoader : public wxTranslationsLoader {
public:
    wxMsgCatalog* LoadCatalog(const wxString& domain, const wxString& language) override {
        const auto bytes = FindEmbeddedResource(L"MOFILE", ResourceName(domain, language));
        if (bytes.empty()) {
            return nullptr;
        }
        const wxLogNull quiet; // a damaged catalog is not reported, only not used
        // The catalog copies the bytes.
        return wxMsgCatalog::CreateFromData(
            wxScopedCharBuffer::CreateNonOwned(reinterpret_cast<const char*>(bytes.data()),
                                               bytes.size()),
            domain);
    }

    wxArrayString GetAvailableTranslations(const wxString& domain) const override {
        wxArrayString available;
        for (const std::wstring& code : catalogLanguages) {
            if (!FindEmbeddedResource(L"MOFILE", ResourceName(domain, code)).empty()) {
                available.push_back(code);
            }
        }
        return available;
    }

private:
    static std::wstring ResourceName(const wxString& domain, const wxString& language) {
        return (domain + "_" + language).Upper().ToStdWstring();
    }
};

} // namespace

std::unique_ptr<wxTranslationsLoader> NewCatalogLoader() {
    return std::make_unique<EmbeddedTranslationsLoader>();
}
