// Measuring aid for scripts/bench-installer.sh:
//   installer_bench sha1 FILE            prints the file's SHA-1 (read in 1 MiB pieces)
//   installer_bench find FOLDER DIGEST   prints what FindInfByDigest finds
//   installer_bench rounds               prints which SHA-1 rounds run here
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Installer/inf_search.h"
#include "Installer/sha1.h"
#include "Installer/text.h"

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "sha1") == 0) {
        FILE* file = std::fopen(argv[2], "rb");
        if (file == nullptr) {
            return 1;
        }
        std::vector<char> piece(1 << 20);
        SHA1 sha1;
        std::size_t got = 0;
        while ((got = std::fread(piece.data(), 1, piece.size(), file)) > 0) {
            sha1.Update(piece.data(), got);
        }
        std::fclose(file);
        std::printf("%s\n", FormatDigest(sha1.Finish()).c_str());
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "find") == 0) {
        const std::wstring found = FindInfByDigest(Utf8ToWide(argv[2]), Utf8ToWide(argv[3]));
        std::printf("%s\n", WideToUtf8(found).c_str());
        return found.empty() ? 1 : 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "rounds") == 0) {
        std::printf("%s\n", FastestSha1Rounds());
        return 0;
    }
    std::fprintf(stderr, "usage: installer_bench sha1 FILE | find FOLDER DIGEST | rounds\n");
    return 2;
}
