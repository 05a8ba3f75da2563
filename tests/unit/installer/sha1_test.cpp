/*
 * Checks SHA-1 in two ways: against known digests of fixed messages, and against itself, since one
 * message must give one digest however it is cut up and whichever rounds are used. A helper runs a
 * complete hash with a new object each time, so the tests compare only the final uppercase hex
 * text.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "Installer/sha1.h"

namespace {

// Hashes the message fed in pieces of the given size (0: all at once).
std::string Digest(const std::string& message, std::size_t piece,
                   Sha1Rounds rounds = Sha1Rounds::Fastest) {
    SHA1 sha1(rounds);
    if (piece == 0) {
        sha1.Update(message.data(), message.size());
    } else {
        // The last piece is cut to what is left: 56 characters in pieces of 3 end with 2
        // characters at i = 54. An empty message makes no Update call here.
        for (std::size_t i = 0; i < message.size(); i += piece) {
            sha1.Update(message.data() + i, std::min(piece, message.size() - i));
        }
    }
    return FormatDigest(sha1.Finish());
}

TEST(Sha1Test, StandardVectorsInAnyPieceSize) {
    struct Case {
        const char* name;
        std::string message;
        const char* digest;
    };
    const Case cases[] = {
        {"empty", "", "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"},
        {"abc", "abc", "A9993E364706816ABA3E25717850C26C9CD0D89D"},
        {"448 bits", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "84983E441C3BD26EBAAE4AA1F95129E5E54670F1"},
        {"896 bits",
         "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrl"
         "mnopqrsmnopqrstnopqrstu",
         "A49B2446A02C645BF419F995B67091253A04A259"},
        {"one million a", std::string(1000000, 'a'), "34AA973CD4C4DAA4F61EEB2BDBAD27316534016F"},
    };
    for (const Case& c : cases) {
        // SHA-1 works on blocks of 64 bytes, so 63, 64 and 65 end a piece just before, on and just
        // after a block's end.
        for (std::size_t piece : {0, 1, 3, 63, 64, 65, 1000}) {
            EXPECT_EQ(Digest(c.message, piece), c.digest) << c.name << ", pieces of " << piece;
        }
        EXPECT_EQ(Digest(c.message, 0, Sha1Rounds::Portable), c.digest) << c.name << ", portable";
    }
}

TEST(Sha1Test, StartBeginsAFreshMessage) {
    SHA1 sha1;
    sha1.Update("garbage", 7);
    sha1.Finish();
    sha1.Start();
    sha1.Update("abc", 3);
    EXPECT_EQ(FormatDigest(sha1.Finish()), "A9993E364706816ABA3E25717850C26C9CD0D89D");
}

TEST(Sha1Test, PieceSizeNeverChangesTheDigest) {
    // Every length across three blocks, fed whole and in uneven pieces, with both kinds of
    // rounds.
    std::mt19937 random(7);
    std::string message;
    for (int length = 0; length < 200; ++length) {
        const std::string whole = Digest(message, 0);
        EXPECT_EQ(Digest(message, 1), whole) << length;
        // The size is 1 to 70, never 0, which Digest would take as all at once.
        EXPECT_EQ(Digest(message, 1 + random() % 70), whole) << length;
        EXPECT_EQ(Digest(message, 0, Sha1Rounds::Portable), whole) << length;
        message += static_cast<char>(random());
    }
}

} // namespace
