/*
 * Turns the backend's tree removal into three policies and decides which paths a removal may
 * touch. The removal methods hand their path to backend::RemoveTree and translate its
 * RemovalResult into a count, a sentinel or a FileError. When held entries are left behind,
 * control comes back here: the POSIX backend asks HeldByAnotherProgram and then RemoveAtRestart
 * about an entry it could not delete. LiesWithin compares paths the backend has resolved, while
 * SamePath and IsStrictlyBelow look only at the text.
 */
#include "system/directory.h"

#include <limits>

#include "system/backend.h"
#include "system/text.h"

namespace {

std::string Describe(const std::wstring& operation, const std::wstring& path, int code) {
    return ToUtf8(operation) + " \"" + ToUtf8(path) + "\" failed (error " + std::to_string(code) +
           ")";
}

// The path with every run of '\' and '/' replaced by one '/'.
std::wstring CollapseSeparators(const std::wstring& path) {
    std::wstring out;
    out.reserve(path.size());
    bool inRun = false;
    for (wchar_t c : path) {
        const bool separator = c == L'\\' || c == L'/';
        if (separator && inRun) {
            continue;
        }
        inRun = separator;
        out += separator ? L'/' : c;
    }
    return out;
}

} // namespace

// The base class is initialised first, so Describe reads both strings before the members take them
// over.
FileError::FileError(std::wstring failedOperation, std::wstring failedPath, int errorCode)
    : std::runtime_error(Describe(failedOperation, failedPath, errorCode)),
      operation(std::move(failedOperation)), path(std::move(failedPath)), code(errorCode) {}

Directory Directory::Join(const std::wstring& name) const {
    if (IsAbsolute(name) || path.empty()) {
        return Directory(name);
    }
    std::wstring joined = path;
    if (!IsSeparator(joined.back())) {
        joined += Separator();
    }
    joined += name;
    return Directory(std::move(joined));
}

Directory Directory::RemoveFileName() const {
    // Counts from one past the end so that the unsigned index cannot wrap. "/a/b" gives "/a/", a
    // path that already ends in a separator comes back unchanged, and one without a separator
    // gives an empty path.
    for (std::size_t i = path.size(); i > 0; --i) {
        if (IsSeparator(path[i - 1])) {
            return Directory(path.substr(0, i));
        }
    }
    return Directory();
}

std::uintmax_t Directory::RemoveTreeQuietly() const noexcept {
    constexpr auto failed = std::numeric_limits<std::uintmax_t>::max();
    if (path.empty()) {
        return 0;
    }
    try {
        const backend::RemovalResult result = backend::RemoveTree(path, false);
        return result.failed ? failed : result.removed;
    } catch (...) {
        return failed;
    }
}

std::uintmax_t Directory::RemoveTreeStrictly() const {
    if (path.empty()) {
        return 0;
    }
    backend::RemovalResult result = backend::RemoveTree(path, true);
    if (result.failed) {
        throw FileError(std::move(result.operation), std::move(result.path), result.code);
    }
    return result.removed;
}

std::uintmax_t Directory::RemoveTreeLeavingHeld(const Directory& folder,
                                                const RestartNote& registered) const {
    if (path.empty()) {
        return 0;
    }
    backend::HeldEntries held{folder.Path(), registered};
    backend::RemovalResult result = backend::RemoveTree(path, true, &held);
    if (result.failed) {
        throw FileError(std::move(result.operation), std::move(result.path), result.code);
    }
    return result.removed;
}

bool HeldByAnotherProgram(const std::wstring& path, int errorCode) {
    if (backend::IsLockViolation(errorCode)) {
        return true;
    }
    if (!backend::IsAccessDenied(errorCode)) {
        return false;
    }
    // Windows refuses to delete the image of a running program.
    const std::wstring target = backend::ComparablePath(path);
    for (const auto& process : backend::SnapshotProcesses()) {
        const std::wstring image = backend::ProcessImagePath(process.second);
        // An unreadable image is skipped: ComparablePath turns "" into "", which would equal the
        // target of an empty path.
        if (!image.empty() && backend::ComparablePath(image) == target) {
            return true;
        }
    }
    return false;
}

int RemoveAtRestart(const std::wstring& path, const Directory& folder) {
    int error = 0;
    const std::wstring registered = backend::RestartForm(path, error);
    if (registered.empty()) {
        // Zero would tell the caller that the path was registered, so an empty form without an
        // error code still returns a failure code.
        return error != 0 ? error : backend::OutsideFolderCode();
    }
    // Checked in the resolved form: that is what the restart will remove.
    if (!LiesWithin(registered, folder.Path())) {
        return backend::OutsideFolderCode();
    }
    return backend::RegisterRemovalAtRestart(registered);
}

bool LiesWithin(const std::wstring& path, const std::wstring& folder) {
    const std::wstring target = backend::ComparablePath(path);
    const std::wstring inside = backend::ComparablePath(folder);
    // A prefix match counts only at a component boundary: with folder "/a/b", "/a/bc" is refused
    // because 'c' follows the prefix. A root such as "/" already ends in its separator, so the
    // last test accepts "/a". The size check keeps target[inside.size()] within the text.
    return !inside.empty() &&
           (target == inside ||
            (target.size() > inside.size() && target.compare(0, inside.size(), inside) == 0 &&
             (backend::IsComparableSeparator(target[inside.size()]) ||
              backend::IsComparableSeparator(inside.back()))));
}

bool SamePath(const std::wstring& a, const std::wstring& b) {
    return CollapseSeparators(a) == CollapseSeparators(b);
}

bool IsValidName(const std::wstring& name) {
    if (name.empty() || name.back() == L'.' || name.back() == L' ') {
        return false;
    }
    bool onlyDotsAndBlanks = true;
    for (wchar_t c : name) {
        if (c == L'\\' || c == L'/' || c == L':' || c < 0x20 || c == 0x7F) {
            return false;
        }
        onlyDotsAndBlanks = onlyDotsAndBlanks && (c == L'.' || c == L' ');
    }
    return !onlyDotsAndBlanks;
}

bool IsValidRelativePath(const std::wstring& path) {
    std::size_t start = 0;
    while (true) {
        const std::size_t end = path.find_first_of(L"\\/", start);
        // On the last part end is npos, and substr cuts the oversized length at the end of the
        // text. An empty path and a leading, doubled or trailing separator each give an empty
        // part, which IsValidName refuses.
        if (!IsValidName(path.substr(start, end - start))) {
            return false;
        }
        if (end == std::wstring::npos) {
            return true;
        }
        start = end + 1;
    }
}

bool IsStrictlyBelow(const Directory& path, const Directory& base) {
    const std::wstring& full = path.Path();
    const std::wstring& prefix = base.Path();
    if (prefix.empty() || full.size() <= prefix.size() ||
        full.compare(0, prefix.size(), prefix) != 0) {
        return false;
    }
    // For base "/a/b" and path "/a/b/c", rest starts at 4, the separator there is skipped and "c"
    // is checked. A base ending in a separator has nothing to skip. "/a/b/" leaves "" and is
    // refused.
    std::size_t rest = prefix.size();
    if (!Directory::IsSeparator(prefix.back())) {
        if (!Directory::IsSeparator(full[rest])) {
            return false;
        }
        ++rest;
    }
    return IsValidRelativePath(full.substr(rest));
}
