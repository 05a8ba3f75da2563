/*
 * Compares the SHA1 class with the system's sha1sum command on files of pseudo-random bytes,
 * feeding the same content in pieces of several sizes to show that the digest does not depend on
 * how Update is called.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "Installer/sha1.h"
#include "sandbox.h"

namespace {

std::string Sha1sum(const std::filesystem::path& file) {
    const std::string command = "sha1sum '" + file.string() + "'";
    FILE* pipe = popen(command.c_str(), "r");
    char digest[41] = {};
    const bool read = pipe != nullptr && std::fread(digest, 1, 40, pipe) == 40;
    if (pipe != nullptr) {
        pclose(pipe);
    }
    std::string text = read ? digest : "";
    // sha1sum prints lower-case digits, while FormatDigest gives upper-case ones.
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

TEST(Sha1Test, AgreesWithSha1sumOnRandomFiles) {
    Sandbox sandbox;
    std::mt19937 random(2024);
    // SHA-1 padding adds at least nine bytes, so 55 bytes still fit one 64-byte block and 56 need
    // a second; 119 and 120 are the same limit one block later.
    for (std::size_t size :
         {0u, 1u, 55u, 56u, 63u, 64u, 65u, 119u, 120u, 511u, 512u, 4097u, 100000u, 3u << 20}) {
        std::string content(size, '\0');
        for (char& c : content) {
            c = static_cast<char>(random());
        }
        const auto file = sandbox.Write("f" + std::to_string(size), content);
        const std::string expected = Sha1sum(file);
        ASSERT_EQ(expected.size(), 40u);
        for (std::size_t piece : {1u, 7u, 64u, 512u, 65536u}) {
            SHA1 sha1;
            for (std::size_t i = 0; i < content.size(); i += piece) {
                sha1.Update(content.data() + i, std::min(piece, content.size() - i));
            }
            EXPECT_EQ(FormatDigest(sha1.Finish()), expected)
                << size << " bytes, pieces of " << piece;
        }
    }
}

} // namespace
