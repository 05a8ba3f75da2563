/*
 * Takes catalogs from the executable's Windows resources through wxWidgets' own loader.
 */
#include "i18n/catalog_loader.h"

#include <wx/translation.h>

std::unique_ptr<wxTranslationsLoader> NewCatalogLoader() {
    return std::make_unique<wxResourceTranslationsLoader>();
}
