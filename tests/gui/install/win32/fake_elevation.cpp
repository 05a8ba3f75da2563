/*
 * Copies the argument recorder to ownPath, replacing what is there, so that restarting the
 * installer runs the recorder, and returns the path of the file it writes.
 */
#include "gui/install/fake_elevation.h"

#include <filesystem>

namespace install_test {

std::wstring InstallFakeElevation(const testing_support::Sandbox&, const std::wstring& ownPath) {
    const std::filesystem::path program(ownPath);
    std::filesystem::create_directories(program.parent_path());
    std::filesystem::copy_file(PELLAMOR_ARGUMENT_RECORDER, program,
                               std::filesystem::copy_options::overwrite_existing);
    // The recorder writes next to itself.
    return (program.parent_path() / L"elevated.txt").wstring();
}

} // namespace install_test
