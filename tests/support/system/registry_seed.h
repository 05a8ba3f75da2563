#pragma once

#include <cstdint>
#include <string>

#include "system/registry.h"

// Writing values, for tests and the demo only: the programs never write registry values.
// Each call creates the key when missing and returns whether the value was stored.

/// Stores a string value (expandable: the expandable string type).
bool SeedRegistryString(RegistryRoot root, const std::wstring& subkey, const std::wstring& name,
                        const std::wstring& value, bool view64, bool expandable = false);
/// Stores a 32-bit number value.
bool SeedRegistryNumber(RegistryRoot root, const std::wstring& subkey, const std::wstring& name,
                        std::uint32_t value, bool view64);
/// Stores a binary value.
bool SeedRegistryBinary(RegistryRoot root, const std::wstring& subkey, const std::wstring& name,
                        const std::string& bytes, bool view64);
