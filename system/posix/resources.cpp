#include "system/resources.h"

#include <cstddef>
#include <string_view>

#include "system/posix/embedded_table.h"

// Defined by the table that pellamor_embed_resources links into an executable; an executable
// without it has no resources, so the reference is weak and then null.
extern const EmbeddedResourceTable pellamorEmbeddedResources __attribute__((weak));

namespace {

/// ASCII letters compare without regard to case, like Windows resource names.
bool SameName(std::wstring_view wide, std::string_view narrow) {
    if (wide.size() != narrow.size()) {
        return false;
    }
    const auto fold = [](wchar_t c) { return c >= L'a' && c <= L'z' ? c - L'a' + L'A' : c; };
    for (std::size_t i = 0; i < wide.size(); ++i) {
        if (fold(wide[i]) != fold(static_cast<unsigned char>(narrow[i]))) {
            return false;
        }
    }
    return true;
}

} // namespace

std::span<const unsigned char> FindEmbeddedResource(std::wstring_view type,
                                                    std::wstring_view name) {
    if (&pellamorEmbeddedResources == nullptr) {
        return {};
    }
    for (std::size_t i = 0; i < pellamorEmbeddedResources.count; ++i) {
        const EmbeddedResource& entry = pellamorEmbeddedResources.entries[i];
        if (SameName(type, entry.type) && SameName(name, entry.name)) {
            return {entry.data, entry.size};
        }
    }
    return {};
}
