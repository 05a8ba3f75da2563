#pragma once

#include <string>
#include <string_view>

/// Longest path, terminating NUL included, that the folder walk builds (the classic MAX_PATH).
inline constexpr std::size_t kMaxWalkPath = 260;

/// Whether a file name is an INF candidate: it has a "." and the text after the first "."
/// contains "inf" or "INF" (letter case as written: a.Inf is no candidate).
bool IsInfCandidate(std::wstring_view name);

/// Walks the folder depth-first and returns the full path of the first candidate file whose
/// SHA-1 digest is expectedDigest (either letter case), or empty. Folders and files whose
/// path would not fit in kMaxWalkPath are skipped; an unreadable file hashes as empty.
std::wstring FindInfByDigest(const std::wstring& folder, std::wstring_view expectedDigest);
