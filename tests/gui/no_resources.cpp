#include "system/resources.h"

// Stand-in until the build embeds the images and catalogs: no resources at all.
std::span<const unsigned char> FindEmbeddedResource(std::wstring_view, std::wstring_view) {
    return {};
}
