/*
 * Puts a pkexec script first in PATH that writes its arguments, one per line, to elevated.txt in
 * the sandbox, and makes ownPath an executable file.
 */
#include "gui/install/fake_elevation.h"

#include <cstdlib>
#include <filesystem>

namespace install_test {

using testing_support::ToFsPath;
using testing_support::WriteTextFile;

std::wstring InstallFakeElevation(const testing_support::Sandbox& sandbox,
                                  const std::wstring& ownPath) {
    const std::wstring bin = sandbox.Path(L"bin");
    const std::string record = ToFsPath(sandbox.Path(L"elevated.txt")).string();
    // Written under another name and then moved, so that a reader never sees half of it.
    WriteTextFile(bin + L"/pkexec", "#!/bin/sh\nprintf '%s\\n' \"$@\" >\"" + record +
                                        ".tmp\"\nmv \"" + record + ".tmp\" \"" + record + "\"\n");
    std::filesystem::permissions(ToFsPath(bin + L"/pkexec"), std::filesystem::perms::owner_all);
    const char* path = std::getenv("PATH");
    // The former PATH stays behind bin, so other programs are still found.
    setenv("PATH", (ToFsPath(bin).string() + ":" + (path != nullptr ? path : "/usr/bin")).c_str(),
           1);
    WriteTextFile(ownPath, "#!/bin/sh\n");
    std::filesystem::permissions(ToFsPath(ownPath), std::filesystem::perms::owner_all);
    return sandbox.Path(L"elevated.txt");
}

} // namespace install_test
