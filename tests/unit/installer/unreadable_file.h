#pragma once

#include <filesystem>
#include <memory>

/// Makes the file at path impossible to open for reading until the returned object is gone
/// (a dangling link natively, an exclusively held file on Windows).
std::shared_ptr<void> MakeUnreadable(const std::filesystem::path& path);
