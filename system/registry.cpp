/*
 * Builds key paths for the places the program uses and reads string values from them. Constructing
 * a key only joins its parts; ReadString then opens it and queries the value twice, first for type
 * and size and then for the data. Each failure on that way ends in the caller's default.
 */
#include "system/registry.h"

#include <vector>

#include "system/backend.h"

RegistryKey::RegistryKey(const std::vector<std::wstring>& parts, RegistryRoot keyRoot,
                         bool useView64)
    : root(keyRoot), view64(useView64) {
    // Empty parts are not dropped: "SOFTWARE" and "" give "SOFTWARE\", which IsCompleteKeyPath
    // rejects.
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            subkey += L'\\';
        }
        subkey += parts[i];
    }
}

bool backend::IsCompleteKeyPath(const std::wstring& subkey) {
    if (subkey.empty() || subkey.front() == L'\\' || subkey.back() == L'\\') {
        return false;
    }
    return subkey.find(L"\\\\") == std::wstring::npos;
}

RegistryKey::~RegistryKey() = default;
RegistryKey::RegistryKey(RegistryKey&&) noexcept = default;
RegistryKey& RegistryKey::operator=(RegistryKey&&) noexcept = default;

std::wstring RegistryKey::ReadString(const std::wstring& name, const std::wstring& defaultValue) {
    if (!Open(false)) {
        return defaultValue;
    }
    RegistryValueKind kind = RegistryValueKind::None;
    std::uint32_t size = 0;
    if (!QueryValue(name, kind, nullptr, size) || kind != RegistryValueKind::String) {
        return defaultValue;
    }
    // One more character than the data holds, zeroed: a stored string may lack its NUL.
    std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, L'\0');
    // size still excludes the extra element, so the query cannot overwrite the closing zero.
    if (!QueryValue(name, kind, buffer.data(), size)) {
        return defaultValue;
    }
    // The text ends at the first NUL, even if the stored data goes on.
    return std::wstring(buffer.data());
}

RegistryKey ProductKey(const std::wstring& systemName, const std::optional<std::wstring>& registry,
                       bool x64) {
    std::vector<std::wstring> parts{L"SOFTWARE"};
    // A present but empty value still adds a part and so leaves a double backslash in the path.
    if (registry) {
        parts.push_back(*registry);
    }
    parts.push_back(systemName);
    return RegistryKey(parts, RegistryRoot::CurrentUser, x64);
}

RegistryKey UninstallEntryKey(const std::wstring& systemName, bool x64) {
    return RegistryKey({L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall", systemName},
                       RegistryRoot::CurrentUser, x64);
}

RegistryKey AutostartKey() {
    return RegistryKey({L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion", L"Run"},
                       RegistryRoot::CurrentUser, false);
}

RegistryKey CurrentVersionKey(bool x64) {
    return RegistryKey({L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion"},
                       RegistryRoot::LocalMachine, x64);
}

std::wstring ReadProgramFilesDir(bool view64) {
    return CurrentVersionKey(view64).ReadString(L"ProgramFilesDir", L"");
}
