#include "support/system/sandbox.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>

#include "system/directory.h"
#include "system/text.h"

namespace testing_support {

namespace {

void Set(const char* name, const std::string& value) {
    setenv(name, value.c_str(), 1);
}

} // namespace

Sandbox::Sandbox() {
    std::string folder = (std::filesystem::temp_directory_path() / "pellamor-test-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) {
        throw std::runtime_error("cannot create a sandbox folder");
    }
    root = FromUtf8(folder);
    Set("HOME", folder + "/home");
    Set("XDG_DATA_HOME", folder + "/home/.local/share");
    Set("XDG_CONFIG_HOME", folder + "/home/.config");
    Set("XDG_CACHE_HOME", folder + "/home/.cache");
    Set("XDG_DESKTOP_DIR", folder + "/home/Desktop");
    Set("PELLAMOR_MACHINE_ROOT", folder + "/machine");
    std::filesystem::create_directories(folder + "/home");
    std::filesystem::create_directories(folder + "/machine");
}

Sandbox::~Sandbox() {
    std::error_code error;
    std::filesystem::remove_all(ToFsPath(root), error);
}

Unremovable::Unremovable(const Sandbox& sandbox) : path(sandbox.Path(std::wstring(300, L'x'))) {}

Unremovable::~Unremovable() = default;

bool IsolatedFromSystem() {
    return true;
}

std::wstring UniqueName(const std::wstring& prefix) {
    static std::atomic<int> counter{0};
    return prefix + L"-" + std::to_wstring(getpid()) + L"-" + std::to_wstring(++counter);
}

bool CreateFolderLink(const std::wstring& target, const std::wstring& link) {
    std::error_code error;
    std::filesystem::create_directory_symlink(ToFsPath(target), ToFsPath(link), error);
    return !error && std::filesystem::is_symlink(ToFsPath(link), error);
}

std::wstring SleeperProgram() {
    return L"/bin/sleep";
}

std::wstring SleeperArguments(int seconds) {
    return std::to_wstring(seconds);
}

std::wstring ProgramExtension() {
    return L"";
}

std::wstring WriteFileCommand(const std::wstring& name) {
    return L"/bin/sh -c \"echo written > '" + name + L"'\"";
}

} // namespace testing_support
