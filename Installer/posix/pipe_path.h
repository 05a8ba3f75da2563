#pragma once

#include <string>
#include <string_view>

/// The Unix-domain socket that stands for a named pipe: "pipe.<name>" (the part after
/// "\\.\pipe\") in the given folder.
std::string PipeSocketPath(const std::string& folder, std::wstring_view pipeName);

/// PipeSocketPath in the private runtime folder (PipeRuntimeFolder).
std::string PipeSocketPath(std::wstring_view pipeName);

/// The private runtime folder: $XDG_RUNTIME_DIR, or else /tmp/pellamor-<uid>.
std::string PipeRuntimeFolder();

/// Whether the folder belongs to this user and no one else may enter it.
bool IsPrivateFolder(const std::string& folder);
