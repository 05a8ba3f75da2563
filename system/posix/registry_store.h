#pragma once

// The Linux stand-in for the registry: one file per root holding keys and typed values.
// Keys and value names compare without regard to (ASCII) case; a write creates the key and its
// parents; every write replaces the file atomically under a lock.

#include <cstdint>
#include <functional>
#include <istream>
#include <map>
#include <string>

#include "system/registry.h"

namespace posix::registry {

/// Windows value types kept by the store.
enum ValueType : std::uint32_t {
    typeNone = 0,
    typeString = 1,
    typeExpandString = 2,
    typeBinary = 3,
    typeNumber = 4,
    typeNumberBigEndian = 5,
    typeMultiString = 7,
    typeLargeNumber = 11,
};

/// One value: its name as written, its type and its data (UTF-8 text for string types).
struct Value {
    std::wstring name;
    std::uint32_t type = typeNone;
    std::string data;
};

/// One key: its path as written and its values by folded name.
struct Key {
    std::wstring path;
    std::map<std::wstring, Value> values;
};

/// Every key of one root by folded path ("" is the root itself, always present).
struct Store {
    std::map<std::wstring, Key> keys;
};

/// The key path as the store files it: empty components dropped, and the 32-bit view of the
/// machine root's SOFTWARE redirected to SOFTWARE\WOW6432Node.
std::wstring Resolve(RegistryRoot root, const std::wstring& subkey, bool view64);
/// The case-folded form of a key path or value name.
std::wstring Fold(const std::wstring& text);

/// Reads a store from its file format; false (and a partial store) when the text is damaged.
bool Parse(std::istream& in, Store& store);
/// The file format of a store.
std::string Serialize(const Store& store);

/// Reads the store of root; a missing file is an empty store. False when it cannot be read.
bool Load(RegistryRoot root, Store& store);
/// Loads the store of root under its lock, lets change modify it and writes it back when change
/// returns true. Returns false when the store could not be read or written.
bool Update(RegistryRoot root, const std::function<bool(Store&)>& change);

/// Finds a key by resolved path, or nullptr.
Key* FindKey(Store& store, const std::wstring& path);
/// Finds or creates a key and its parents by resolved path.
Key& CreateKey(Store& store, const std::wstring& path);

} // namespace posix::registry
