#pragma once

#include <string>

#include "support/system/sandbox.h"

namespace install_test {

/// Makes the elevated restart of the program at ownPath observable without elevating: after
/// the restart, the returned file holds the restarted program's path and then its arguments,
/// one per line (written whole at once). Natively a stand-in for the desktop's elevation helper
/// on the PATH; on Windows, where the restart asks the shell to run ownPath as administrator
/// (Wine runs it without asking), a recording program placed at ownPath.
std::wstring InstallFakeElevation(const testing_support::Sandbox& sandbox,
                                  const std::wstring& ownPath);

} // namespace install_test
