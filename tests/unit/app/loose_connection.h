#pragma once

#include <memory>

#include <wx/defs.h> // before wx/ipc.h, which needs the platform macros
#include <wx/ipc.h>

namespace testing_support {

/// Deletes a connection that the toolkit never attached to a server or client (one made by a
/// test directly). Windows' DDE connections unregister from their owner when deleted, so there
/// they get a stand-in owner first.
void DeleteLooseConnection(std::unique_ptr<wxConnectionBase> connection);

} // namespace testing_support
