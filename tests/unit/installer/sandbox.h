#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

/// A fresh folder under the system's temporary folder, removed with the object.
class Sandbox {
public:
    Sandbox() {
        std::random_device random;
        const auto base = std::filesystem::temp_directory_path();
        do {
            root = base / ("installer-test-" + std::to_string(random()));
        } while (!std::filesystem::create_directory(root));
    }
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;
    ~Sandbox() {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    /// The folder itself.
    const std::filesystem::path& Root() const { return root; }

    /// Writes a file below the folder, creating its parent folders; returns its full path.
    std::filesystem::path Write(const std::filesystem::path& relative, const std::string& content) {
        auto path = root / relative;
        path.make_preferred();
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

private:
    std::filesystem::path root;
};
