/*
 * Implements registry keys on top of a store that is loaded and updated as a whole for each root.
 * Open resolves the key's path and remembers it in the handle; queries need that handle, while
 * deleting a value opens the key for writing itself and deleting a tree works without a handle.
 * Changes are made in callbacks passed to the store's Update, which return whether they altered
 * the data.
 */
#include "system/registry.h"

#include <cstring>

#include "system/backend.h"
#include "system/posix/registry_store.h"
#include "system/text.h"

namespace store = posix::registry;

// An open key is its resolved path in the root's store; the store is read afresh by every
// operation, so a key deleted meanwhile fails like a deleted key on Windows.
struct RegistryKey::Handle {
    std::wstring path;
    bool open = false;
    bool writable = false;
};

void RegistryKey::HandleDeleter::operator()(Handle* record) const {
    delete record;
}

bool RegistryKey::Open(bool write) {
    if (!handle) {
        handle.reset(new Handle);
    }
    // A writable handle also serves reads, but one opened for reading is opened again when writing
    // is asked for.
    if (handle->open && (!write || handle->writable)) {
        return handle->open;
    }
    *handle = Handle{};
    const std::wstring path = store::Resolve(root, subkey, view64);
    bool opened = false;
    if (write) {
        opened = store::Update(root, [&](store::Store& data) {
            const bool existed = store::FindKey(data, path) != nullptr;
            store::CreateKey(data, path);
            // True only when the key was missing and the call above has added it.
            return !existed;
        });
    } else {
        store::Store data;
        // Opening for reading does not create the key: it fails when the store cannot be loaded or
        // lacks the path.
        opened = store::Load(root, data) && store::FindKey(data, path) != nullptr;
    }
    handle->path = path;
    handle->writable = write;
    handle->open = opened;
    return opened;
}

bool RegistryKey::QueryValue(const std::wstring& name, RegistryValueKind& kind, void* buffer,
                             std::uint32_t& size) {
    if (!handle || !handle->open) {
        return false;
    }
    store::Store data;
    if (!store::Load(root, data)) {
        return false;
    }
    const store::Key* key = store::FindKey(data, handle->path);
    if (key == nullptr) {
        return false;
    }
    // Value names are looked up in folded form, the same form DeleteValue uses.
    const auto found = key->values.find(store::Fold(name));
    if (found == key->values.end()) {
        return false;
    }
    const store::Value& value = found->second;
    switch (value.type) {
    case store::typeString:
    case store::typeExpandString:
        kind = RegistryValueKind::String;
        break;
    case store::typeBinary:
        kind = RegistryValueKind::Binary;
        break;
    case store::typeNumber:
    case store::typeNumberBigEndian:
        kind = RegistryValueKind::Number;
        break;
    case store::typeLargeNumber:
        kind = RegistryValueKind::LargeNumber;
        break;
    default:
        kind = RegistryValueKind::None;
        break;
    }
    // Text is handed out as this platform's wide characters with a terminating NUL, the way
    // Windows hands out a string stored with its NUL.
    std::string bytes = value.data;
    if (value.type == store::typeString || value.type == store::typeExpandString ||
        value.type == store::typeMultiString) {
        const std::wstring text = FromUtf8(value.data);
        // The size covers the terminating NUL: with the 4-byte wchar_t of Linux, "abc" takes (3 +
        // 1) * 4 = 16 bytes, whatever its length in the store.
        bytes.assign(reinterpret_cast<const char*>(text.c_str()),
                     (text.size() + 1) * sizeof(wchar_t));
    }
    const auto needed = static_cast<std::uint32_t>(bytes.size());
    // A null buffer asks for the size only and succeeds. A buffer that is too small fails but
    // still receives the needed size, so the caller can retry; kind is set in both cases.
    if (buffer == nullptr) {
        size = needed;
        return true;
    }
    if (size < needed) {
        size = needed;
        return false;
    }
    std::memcpy(buffer, bytes.data(), bytes.size());
    size = needed;
    return true;
}

bool RegistryKey::DeleteValue(const std::wstring& name) {
    if (!Open(true)) {
        return false;
    }
    bool deleted = false;
    const std::wstring path = handle->path;
    const bool stored = store::Update(root, [&](store::Store& data) {
        store::Key* key = store::FindKey(data, path);
        // erase returns the number of values removed, so a missing key or value leaves deleted
        // false.
        deleted = key != nullptr && key->values.erase(store::Fold(name)) > 0;
        return deleted;
    });
    return stored && deleted;
}

bool RegistryKey::DeleteTree() {
    // Checked before anything is resolved, because everything below the path is removed too.
    if (!backend::IsCompleteKeyPath(subkey)) {
        return false;
    }
    const std::wstring path = store::Fold(store::Resolve(root, subkey, false));
    bool deleted = false;
    const bool stored = store::Update(root, [&](store::Store& data) {
        // The trailing backslash limits the match to real subkeys: for a\b, the key a\b\c is
        // removed and a\bc stays.
        const std::wstring prefix = path + L'\\';
        deleted = data.keys.erase(path) > 0;
        // Keys that share the prefix lie next to each other in the sorted map, so the loop starts
        // at the first and stops at the first mismatch. erase returns the next entry, since the
        // erased iterator is no longer valid.
        for (auto it = data.keys.lower_bound(prefix);
             it != data.keys.end() && it->first.compare(0, prefix.size(), prefix) == 0;) {
            it = data.keys.erase(it);
            deleted = true;
        }
        return deleted;
    });
    return stored && deleted;
}
