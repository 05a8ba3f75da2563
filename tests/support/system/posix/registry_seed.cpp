/*
 * Puts values straight into the file-backed registry that stands in for the Windows one. The three
 * public functions turn their value into the stored bytes, and Seed resolves the key's path for
 * the chosen view and writes the value in one store update.
 */
#include "support/system/registry_seed.h"

#include "system/posix/registry_store.h"
#include "system/text.h"

namespace store = posix::registry;

namespace {

bool Seed(RegistryRoot root, const std::wstring& subkey, const std::wstring& name,
          std::uint32_t type, std::string data, bool view64) {
    const std::wstring path = store::Resolve(root, subkey, view64);
    return store::Update(root, [&](store::Store& content) {
        // Values are keyed by the folded name, while the value keeps the name as given. Seeding
        // the same name again replaces type and data.
        store::CreateKey(content, path).values[store::Fold(name)] =
            store::Value{name, type, std::move(data)};
        return true;
    });
}

} // namespace

bool SeedRegistryString(RegistryRoot root, const std::wstring& subkey, const std::wstring& name,
                        const std::wstring& value, bool view64, bool expandable) {
    return Seed(root, subkey, name, expandable ? store::typeExpandString : store::typeString,
                ToUtf8(value), view64);
}

bool SeedRegistryNumber(RegistryRoot root, const std::wstring& subkey, const std::wstring& name,
                        std::uint32_t value, bool view64) {
    std::string bytes;
    // Lowest byte first, whatever the machine's order: 0x01020304 is stored as 04 03 02 01.
    for (int shift = 0; shift < 32; shift += 8) {
        bytes += static_cast<char>((value >> shift) & 0xFF);
    }
    return Seed(root, subkey, name, store::typeNumber, bytes, view64);
}

bool SeedRegistryBinary(RegistryRoot root, const std::wstring& subkey, const std::wstring& name,
                        const std::string& bytes, bool view64) {
    return Seed(root, subkey, name, store::typeBinary, bytes, view64);
}
