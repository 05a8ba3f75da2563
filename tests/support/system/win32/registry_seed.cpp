/*
 * Puts single values into the registry so that later reads find a known state. The public
 * functions only choose the value type and the byte count; one shared helper maps the root, opens
 * or creates the key and writes the data. A failure at either registry call comes back as false.
 */
#include "support/system/registry_seed.h"

#include <windows.h>

#include "system/win32/unique_handle.h"

namespace {

// size counts bytes, and data is stored as it stands, so both must fit type.
bool Seed(RegistryRoot root, const std::wstring& subkey, const std::wstring& name, DWORD type,
          const void* data, std::size_t size, bool view64) {
    HKEY base = HKEY_CURRENT_USER;
    if (root == RegistryRoot::LocalMachine) {
        base = HKEY_LOCAL_MACHINE;
    } else if (root == RegistryRoot::ClassesRoot) {
        base = HKEY_CLASSES_ROOT;
    }
    win32::UniqueHkey key;
    // Opens an existing key or creates it with its missing parents, so other values already in the
    // key stay.
    if (RegCreateKeyExW(base, subkey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_WRITE | (view64 ? KEY_WOW64_64KEY : 0), nullptr, key.Put(),
                        nullptr) != ERROR_SUCCESS) {
        return false;
    }
    return RegSetValueExW(key.Get(), name.c_str(), 0, type, static_cast<const BYTE*>(data),
                          static_cast<DWORD>(size)) == ERROR_SUCCESS;
}

} // namespace

bool SeedRegistryString(RegistryRoot root, const std::wstring& subkey, const std::wstring& name,
                        const std::wstring& value, bool view64, bool expandable) {
    // The terminating null belongs to the stored data: "ab" takes (2 + 1) * 2 = 6 bytes.
    return Seed(root, subkey, name, expandable ? REG_EXPAND_SZ : REG_SZ, value.c_str(),
                (value.size() + 1) * sizeof(wchar_t), view64);
}

bool SeedRegistryNumber(RegistryRoot root, const std::wstring& subkey, const std::wstring& name,
                        std::uint32_t value, bool view64) {
    const DWORD number = value;
    return Seed(root, subkey, name, REG_DWORD, &number, sizeof(number), view64);
}

bool SeedRegistryBinary(RegistryRoot root, const std::wstring& subkey, const std::wstring& name,
                        const std::string& bytes, bool view64) {
    return Seed(root, subkey, name, REG_BINARY, bytes.data(), bytes.size(), view64);
}
