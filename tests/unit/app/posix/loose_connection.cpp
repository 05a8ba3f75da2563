#include "unit/app/loose_connection.h"

namespace testing_support {

void DeleteLooseConnection(std::unique_ptr<wxConnectionBase> connection) {
    connection.reset(); // a socket connection needs no owner
}

} // namespace testing_support
