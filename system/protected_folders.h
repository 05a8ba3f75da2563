#pragma once

#include <optional>
#include <string>
#include <vector>

/// The folders that hold more than one product and must never be emptied: file-system roots
/// aside (see FindProtectedFolder), every known folder the program uses, the user's profile and
/// its document folders, the public folder, the system's own folders, the program-files roots
/// and the temporary folder. Folders the system does not give are left out.
std::vector<std::wstring> ProtectedFolders();

/// Whether folder names a drive or file-system root, or none at all ("", separators only, a
/// bare drive "C:").
bool IsRootFolder(const std::wstring& folder);

/// The first protected folder that folder equals or contains (a file-system root counts as
/// one), compared in the system's own way (real paths natively, case-insensitive full paths
/// on Windows); nothing when folder holds none of them. An empty folder counts as protected.
std::optional<std::wstring> FindProtectedFolder(const std::wstring& folder);
