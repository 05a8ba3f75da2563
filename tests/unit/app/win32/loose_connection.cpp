#include "unit/app/loose_connection.h"

namespace testing_support {

void DeleteLooseConnection(std::unique_ptr<wxConnectionBase> connection) {
    wxDDEClient owner; // the destructor removes the connection from its owner's list
    auto* dde = static_cast<wxDDEConnection*>(connection.get());
    if (dde->m_server == nullptr && dde->m_client == nullptr) {
        dde->m_client = &owner;
    }
    connection.reset();
}

} // namespace testing_support
