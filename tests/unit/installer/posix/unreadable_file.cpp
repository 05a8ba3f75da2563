#include "unreadable_file.h"

std::shared_ptr<void> MakeUnreadable(const std::filesystem::path& path) {
    // Permissions do not stop root; a link to nowhere does.
    std::filesystem::remove(path);
    std::filesystem::create_symlink(path.parent_path() / "nowhere", path);
    return nullptr;
}
