/*
 * Opens registry keys and reads or deletes what they hold, keeping one open key per object in a
 * shared record. Open fills that record; QueryValue only reads through it and returns false unless
 * an Open has succeeded before. DeleteValue asks Open for write access itself, while DeleteTree
 * works from the root and path alone.
 */
#include "system/registry.h"

#include <windows.h>

#include "system/backend.h"
#include "system/win32/unique_handle.h"

struct RegistryKey::Handle {
    win32::UniqueHkey key;
    bool open = false;
    bool writable = false;
};

void RegistryKey::HandleDeleter::operator()(Handle* record) const {
    delete record;
}

namespace {

HKEY RootKey(RegistryRoot root) {
    switch (root) {
    case RegistryRoot::LocalMachine:
        return HKEY_LOCAL_MACHINE;
    case RegistryRoot::ClassesRoot:
        return HKEY_CLASSES_ROOT;
    default:
        return HKEY_CURRENT_USER;
    }
}

} // namespace

bool RegistryKey::Open(bool write) {
    if (!handle) {
        handle.reset(new Handle);
    }
    // A writable key also serves reads, but a read-only one must be opened again before a write.
    if (handle->open && (!write || handle->writable)) {
        return handle->open;
    }
    // The old key is closed before the attempt, so a failed move from read to write leaves no key
    // open.
    handle->key.Reset();
    const REGSAM view = view64 ? KEY_WOW64_64KEY : 0;
    LSTATUS status = ERROR_SUCCESS;
    // Opening for write creates a missing key; opening for read fails on one.
    if (write) {
        status = RegCreateKeyExW(RootKey(root), subkey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                 KEY_READ | KEY_WRITE | view, nullptr, handle->key.Put(), nullptr);
    } else {
        status =
            RegOpenKeyExW(RootKey(root), subkey.c_str(), 0, KEY_READ | view, handle->key.Put());
    }
    if (status != ERROR_SUCCESS) {
        handle->key.Reset();
    }
    handle->writable = write;
    handle->open = status == ERROR_SUCCESS;
    return handle->open;
}

bool RegistryKey::QueryValue(const std::wstring& name, RegistryValueKind& kind, void* buffer,
                             std::uint32_t& size) {
    if (!handle || !handle->open) {
        return false;
    }
    DWORD type = REG_NONE;
    // Size goes in as the buffer's capacity in bytes and comes out as the data's size. A 10-byte
    // string read into 4 bytes returns false with size 10, so the caller can retry with enough
    // room.
    DWORD bytes = size;
    const LSTATUS status = RegQueryValueExW(handle->key.Get(), name.c_str(), nullptr, &type,
                                            static_cast<BYTE*>(buffer), &bytes);
    size = bytes;
    switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
        kind = RegistryValueKind::String;
        break;
    case REG_BINARY:
        kind = RegistryValueKind::Binary;
        break;
    case REG_DWORD:
    case REG_DWORD_BIG_ENDIAN:
        kind = RegistryValueKind::Number;
        break;
    case REG_QWORD:
        kind = RegistryValueKind::LargeNumber;
        break;
    default:
        kind = RegistryValueKind::None;
        break;
    }
    return status == ERROR_SUCCESS;
}

bool RegistryKey::DeleteValue(const std::wstring& name) {
    return Open(true) && RegDeleteValueW(handle->key.Get(), name.c_str()) == ERROR_SUCCESS;
}

bool RegistryKey::DeleteTree() {
    // The delete takes all subkeys and values with it, so the path is checked before anything is
    // touched.
    if (!backend::IsCompleteKeyPath(subkey)) {
        return false;
    }
    return RegDeleteTreeW(RootKey(root), subkey.c_str()) == ERROR_SUCCESS;
}
