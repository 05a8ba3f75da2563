#include "system/protected_folders.h"

#include "system/backend.h"

namespace {

// Whether outer equals inner or is one of its parent folders; both comparable forms.
bool EqualsOrContains(const std::wstring& outer, const std::wstring& inner) {
    if (outer.empty() || inner.size() < outer.size() || inner.compare(0, outer.size(), outer)) {
        return false;
    }
    return inner.size() == outer.size() || backend::IsComparableSeparator(outer.back()) ||
           backend::IsComparableSeparator(inner[outer.size()]);
}

} // namespace

bool IsRootFolder(const std::wstring& folder) {
    if (folder.find_first_not_of(L"\\/") == std::wstring::npos) {
        return true;
    }
    if (folder.size() == 2 && folder[1] == L':') {
        return true; // "C:": the drive's current folder, never a product folder
    }
    return backend::IsFileSystemRoot(backend::ComparablePath(folder));
}

std::optional<std::wstring> FindProtectedFolder(const std::wstring& folder) {
    const std::wstring own = backend::ComparablePath(folder);
    if (own.empty() || backend::IsFileSystemRoot(own)) {
        return folder;
    }
    for (const std::wstring& candidate : ProtectedFolders()) {
        if (EqualsOrContains(own, backend::ComparablePath(candidate))) {
            return candidate;
        }
    }
    return std::nullopt;
}
