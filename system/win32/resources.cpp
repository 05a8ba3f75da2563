#include "system/resources.h"

#include <windows.h>

#include <string>

namespace {

/// The module that holds this code: the executable, or a DLL it was linked into.
HMODULE ThisModule() {
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&ThisModule), &module)) {
        return nullptr;
    }
    return module;
}

} // namespace

std::span<const unsigned char> FindEmbeddedResource(std::wstring_view type,
                                                    std::wstring_view name) {
    const HMODULE module = ThisModule();
    if (module == nullptr) {
        return {};
    }
    // RCDATA is a predefined type with a number; other types are names. FindResourceW compares
    // names without regard to case.
    const std::wstring typeName(type);
    const std::wstring resourceName(name);
    const LPCWSTR typeId =
        CompareStringOrdinal(typeName.c_str(), -1, L"RCDATA", -1, TRUE) == CSTR_EQUAL
            ? RT_RCDATA
            : typeName.c_str();
    // Resources belong to the module and stay mapped while it is loaded: nothing to release.
    const HRSRC found = FindResourceW(module, resourceName.c_str(), typeId);
    if (found == nullptr) {
        return {};
    }
    const HGLOBAL loaded = LoadResource(module, found);
    const DWORD size = SizeofResource(module, found);
    const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (bytes == nullptr) {
        return {};
    }
    return {static_cast<const unsigned char*>(bytes), size};
}
