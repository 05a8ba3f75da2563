#pragma once

#include <memory>

class wxTranslationsLoader;

/// A loader that finds the catalog of a domain and language among this executable's own
/// resources (type "MOFILE", named domain, "_" and the language code); it never reads a file.
std::unique_ptr<wxTranslationsLoader> NewCatalogLoader();
