// Feeds arbitrary bytes to the registry store's file parser. A store that parses must come back
// unchanged after writing and reading it again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "system/posix/registry_store.h"

namespace store = posix::registry;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    store::Store parsed;
    if (!store::Parse(in, parsed)) {
        return 0;
    }
    const std::string written = store::Serialize(parsed);
    std::istringstream again(written);
    store::Store reparsed;
    if (!store::Parse(again, reparsed) || store::Serialize(reparsed) != written) {
        std::abort();
    }
    return 0;
}
