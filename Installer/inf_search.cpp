/*
 * Finds a file by content instead of by name. The walk first gathers the path of each candidate
 * below the folder, then the search hashes them in that order and stops at the first digest that
 * matches. Unreadable folders and overlong paths drop out silently, so an empty result covers
 * every kind of miss.
 */
#include "Installer/inf_search.h"

#include <vector>

#include "Installer/files.h"
#include "Installer/sha1.h"

namespace {

// The listing pattern "\*.*" appended to a folder in the walk's path buffer.
constexpr std::size_t kPatternLength = 4;

void CollectCandidates(const std::wstring& folder, std::vector<std::wstring>& candidates) {
    // Room for the pattern and its NUL: a folder of 255 characters gives 255 + 4 + 1 = 260 and is
    // listed, one of 256 is skipped with everything below it.
    if (folder.size() + kPatternLength + 1 > kMaxWalkPath) {
        return;
    }
    std::vector<FolderEntry> entries;
    if (!ListFolder(folder, entries)) {
        return;
    }
    for (const FolderEntry& entry : entries) {
        if (entry.name == L"." || entry.name == L"..") {
            continue;
        }
        if (folder.size() + 1 + entry.name.size() + 1 > kMaxWalkPath) {
            continue;
        }
        std::wstring path = folder;
        path += kPathSeparator;
        path += entry.name;
        if (entry.isFolder) {
            CollectCandidates(path, candidates);
        } else if (IsInfCandidate(entry.name)) {
            candidates.push_back(std::move(path));
        }
    }
}

} // namespace

bool IsInfCandidate(std::wstring_view name) {
    // The first dot counts, so "a.inf.bak" is a candidate too: its extension here is "inf.bak".
    const std::size_t dot = name.find(L'.');
    if (dot == std::wstring_view::npos) {
        return false;
    }
    const std::wstring_view extension = name.substr(dot + 1);
    return extension.find(L"inf") != std::wstring_view::npos ||
           extension.find(L"INF") != std::wstring_view::npos;
}

std::wstring FindInfByDigest(const std::wstring& folder, std::wstring_view expectedDigest) {
    // A digest is plain ASCII; anything else cannot match any file.
    std::string expected;
    for (wchar_t c : expectedDigest) {
        if (c <= 0 || c > 0x7F) {
            return {};
        }
        // Only a to z are raised; the comparison with FormatDigest's text below is exact.
        expected += static_cast<char>(c >= L'a' && c <= L'z' ? c - L'a' + L'A' : c);
    }
    if (expected.empty()) {
        return {};
    }

    std::vector<std::wstring> candidates;
    CollectCandidates(folder, candidates);
    for (const std::wstring& candidate : candidates) {
        SHA1 sha1;
        ReadFileInPieces(candidate, [&sha1](const std::uint8_t* bytes, std::size_t size) {
            sha1.Update(bytes, size);
        });
        if (FormatDigest(sha1.Finish()) == expected) {
            return candidate;
        }
    }
    return {};
}
