// Reads and writes the current user's registry for the demo and the benchmark:
//   registry_tool set SUBKEY NAME VALUE   stores a string value (creating the key)
//   registry_tool get SUBKEY NAME         prints the string value; exit 1 when absent
//   registry_tool has SUBKEY              exit 0 when the key exists, 1 otherwise
#include <cstdio>
#include <string>

#include "system/registry.h"
#include "system/registry_seed.h"
#include "system/text.h"

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    const std::wstring subkey = argc > 2 ? FromUtf8(argv[2]) : L"";
    if (command == "set" && argc == 5) {
        return SeedRegistryString(RegistryRoot::CurrentUser, subkey, FromUtf8(argv[3]),
                                  FromUtf8(argv[4]), false)
                   ? 0
                   : 2;
    }
    if (command == "get" && argc == 4) {
        RegistryKey key({subkey}, RegistryRoot::CurrentUser, false);
        RegistryValueKind kind = RegistryValueKind::None;
        std::uint32_t size = 0;
        if (!key.Open(false) || !key.QueryValue(FromUtf8(argv[3]), kind, nullptr, size)) {
            return 1;
        }
        std::printf("%s\n", ToUtf8(key.ReadString(FromUtf8(argv[3]))).c_str());
        return 0;
    }
    if (command == "has" && argc == 3) {
        return RegistryKey({subkey}, RegistryRoot::CurrentUser, false).Open(false) ? 0 : 1;
    }
    std::fprintf(stderr, "usage: registry_tool set SUBKEY NAME VALUE | get SUBKEY NAME | "
                         "has SUBKEY\n");
    return 2;
}
