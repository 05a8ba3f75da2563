// Command-line access to a few system services for scripts (the removal benchmark, demos):
//   pellamor_system_tool remove-tree <path>
//       quiet tree removal; prints the removed count and the seconds it took
//   pellamor_system_tool seed-string <root> <subkey> <name> <value> [64]
//   pellamor_system_tool seed-number <root> <subkey> <name> <number> [64]
//       stores a registry value (root: HKCU, HKLM or HKCR); "64" selects the 64-bit view
//   pellamor_system_tool get <root> <subkey> <name>
//       prints the string value; exit 1 when it is absent
//   pellamor_system_tool has <root> <subkey>
//       exit 0 when the key exists, 1 otherwise
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "support/system/registry_seed.h"
#include "system/directory.h"
#include "system/text.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: pellamor_system_tool remove-tree <path>\n"
                         "       pellamor_system_tool seed-string|seed-number <root> <subkey> "
                         "<name> <value> [64]\n"
                         "       pellamor_system_tool get <root> <subkey> <name>\n"
                         "       pellamor_system_tool has <root> <subkey>\n");
    return 2;
}

bool ParseRoot(const std::string& text, RegistryRoot& root) {
    if (text == "HKCU") {
        root = RegistryRoot::CurrentUser;
    } else if (text == "HKLM") {
        root = RegistryRoot::LocalMachine;
    } else if (text == "HKCR") {
        root = RegistryRoot::ClassesRoot;
    } else {
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        return Usage();
    }
    const std::string command = argv[1];
    if (command == "remove-tree" && argc == 3) {
        const auto start = std::chrono::steady_clock::now();
        const std::uintmax_t removed = Directory(FromUtf8(argv[2])).RemoveTreeQuietly();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (removed == std::numeric_limits<std::uintmax_t>::max()) {
            std::fprintf(stderr, "removal failed\n");
            return 1;
        }
        std::printf("%ju %.6f\n", removed, took.count());
        return 0;
    }
    RegistryRoot root{};
    if ((command == "seed-string" || command == "seed-number") && (argc == 6 || argc == 7) &&
        ParseRoot(argv[2], root)) {
        const bool view64 = argc == 7 && std::string(argv[6]) == "64";
        const std::wstring subkey = FromUtf8(argv[3]);
        const std::wstring name = FromUtf8(argv[4]);
        const bool stored =
            command == "seed-string"
                ? SeedRegistryString(root, subkey, name, FromUtf8(argv[5]), view64)
                : SeedRegistryNumber(root, subkey, name,
                                     static_cast<std::uint32_t>(std::strtoul(argv[5], nullptr, 0)),
                                     view64);
        return stored ? 0 : 1;
    }
    if (command == "get" && argc == 5 && ParseRoot(argv[2], root)) {
        RegistryKey key({FromUtf8(argv[3])}, root, false);
        const std::wstring name = FromUtf8(argv[4]);
        RegistryValueKind kind = RegistryValueKind::None;
        std::uint32_t size = 0;
        if (!key.Open(false) || !key.QueryValue(name, kind, nullptr, size)) {
            return 1;
        }
        std::printf("%s\n", ToUtf8(key.ReadString(name)).c_str());
        return 0;
    }
    if (command == "has" && argc == 4 && ParseRoot(argv[2], root)) {
        return RegistryKey({FromUtf8(argv[3])}, root, false).Open(false) ? 0 : 1;
    }
    return Usage();
}
