/*
 * Hashes a message in 64-byte blocks. Update first fills up a partial block left in pending, then
 * compresses whole blocks and keeps the tail; Finish sends its padding through Update too, so all
 * data reaches Compress, which uses either the SHA instructions or the portable rounds. Between
 * calls pendingSize stays below 64. Finish leaves the digest in state, so the next message needs
 * Start first.
 */
#include "Installer/sha1.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#ifdef PELLAMOR_SHA1_X86
#include "Installer/sha1_x86.h"
#endif

namespace {

// bits must be 1 to 31, since 0 would shift a 32-bit value by 32, which is undefined.
constexpr std::uint32_t Rotl(std::uint32_t value, int bits) {
    return (value << bits) | (value >> (32 - bits));
}

// Reading single bytes works at any alignment and host byte order: 01 02 03 04 gives 0x01020304.
inline std::uint32_t LoadBigEndian(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

} // namespace

void SHA1::Start() {
    state = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};
    pendingSize = 0;
    totalBytes = 0;
}

void SHA1::Update(const void* data, std::size_t size) {
    if (size == 0) {
        return; // data may be null then
    }
    auto bytes = static_cast<const std::uint8_t*>(data);
    totalBytes += size;
    if (pendingSize > 0) {
        // With 60 bytes pending and 100 arriving, 4 complete the block; the other 96 give one
        // whole block and a tail of 32.
        const std::size_t take = std::min(size, pending.size() - pendingSize);
        std::memcpy(pending.data() + pendingSize, bytes, take);
        pendingSize += take;
        bytes += take;
        size -= take;
        if (pendingSize < pending.size()) {
            return;
        }
        Compress(pending.data(), 1);
        pendingSize = 0;
    }
    // Whole blocks straight from the caller's memory; only the tail is copied.
    const std::size_t blocks = size / 64;
    if (blocks > 0) {
        Compress(bytes, blocks);
        bytes += blocks * 64;
        size -= blocks * 64;
    }
    if (size > 0) {
        std::memcpy(pending.data(), bytes, size);
        pendingSize = size;
    }
}

Sha1Digest SHA1::Finish() {
    // Must be taken before the padding goes through Update, which adds to totalBytes.
    const std::uint64_t bitLength = totalBytes * 8;
    // 72 bytes cover the longest case: 56 pending bytes need 64 of padding plus 8 for the length.
    std::array<std::uint8_t, 72> padding{};
    padding[0] = 0x80;
    // Pad to 56 bytes modulo 64, then the 64-bit big-endian message length in bits.
    const std::size_t padSize = (pendingSize < 56 ? 56 : 120) - pendingSize;
    // With 3 bytes pending padSize is 53, and 3 + 53 + 8 fills one block. With 60 pending the
    // length no longer fits, so padSize is 60 and 128 bytes make two blocks.
    for (int i = 0; i < 8; ++i) {
        padding[padSize + static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>(bitLength >> (56 - 8 * i));
    }
    // Update counts the padding as message bytes; the real length is put back afterwards.
    const std::uint64_t length = totalBytes;
    Update(padding.data(), padSize + 8);
    totalBytes = length;
    return state;
}

const char* FastestSha1Rounds() {
#ifdef PELLAMOR_SHA1_X86
    if (HasShaExtensions()) {
        return "processor instructions";
    }
#endif
    return "portable";
}

// The 80 rounds with a 16-word rolling schedule, unrolled by the macro below.
void SHA1::Compress(const std::uint8_t* blocks, std::size_t count) {
#ifdef PELLAMOR_SHA1_X86
    // The processor is asked once, on the first call; C++ makes this initialization thread-safe.
    static const bool shaExtensions = HasShaExtensions();
    if (shaExtensions && rounds == Sha1Rounds::Fastest) {
        CompressWithShaExtensions(state.data(), blocks, count);
        return;
    }
#endif
    std::uint32_t a0 = state[0], b0 = state[1], c0 = state[2], d0 = state[3], e0 = state[4];
    for (; count > 0; --count, blocks += 64) {
        // Holds only the latest 16 of the 80 schedule words.
        std::uint32_t w[16];
        for (int i = 0; i < 16; ++i) {
            w[i] = LoadBigEndian(blocks + 4 * i);
        }
        std::uint32_t a = a0, b = b0, c = c0, d = d0, e = e0;

// Adding 13, 8 and 2 modulo 16 reaches the words 3, 8 and 14 places back. Round 16 combines w[13],
// w[8], w[2] and w[0] and overwrites w[0], so each index must be expanded exactly once and in
// rising order.
#define PELLAMOR_SHA1_W(i)                                                                         \
    (w[(i)&15] = Rotl(w[((i) + 13) & 15] ^ w[((i) + 8) & 15] ^ w[((i) + 2) & 15] ^ w[(i)&15], 1))
// Only e and b change; the caller rotates the variable names instead of moving five values. f must
// be evaluated before b is rotated.
#define PELLAMOR_SHA1_ROUND(a, b, c, d, e, f, k, wi)                                               \
    do {                                                                                           \
        e += Rotl(a, 5) + (f) + (k) + (wi);                                                        \
        b = Rotl(b, 30);                                                                           \
    } while (0)
// Takes c where a bit of b is 1 and d where it is 0, without needing a NOT.
#define F1(b, c, d) ((d) ^ ((b) & ((c) ^ (d))))
#define F2(b, c, d) ((b) ^ (c) ^ (d))
#define F3(b, c, d) (((b) & (c)) | ((d) & ((b) | (c))))

#define R0(a, b, c, d, e, i) PELLAMOR_SHA1_ROUND(a, b, c, d, e, F1(b, c, d), 0x5A827999u, w[i])
#define R1(a, b, c, d, e, i)                                                                       \
    PELLAMOR_SHA1_ROUND(a, b, c, d, e, F1(b, c, d), 0x5A827999u, PELLAMOR_SHA1_W(i))
#define R2(a, b, c, d, e, i)                                                                       \
    PELLAMOR_SHA1_ROUND(a, b, c, d, e, F2(b, c, d), 0x6ED9EBA1u, PELLAMOR_SHA1_W(i))
#define R3(a, b, c, d, e, i)                                                                       \
    PELLAMOR_SHA1_ROUND(a, b, c, d, e, F3(b, c, d), 0x8F1BBCDCu, PELLAMOR_SHA1_W(i))
#define R4(a, b, c, d, e, i)                                                                       \
    PELLAMOR_SHA1_ROUND(a, b, c, d, e, F2(b, c, d), 0xCA62C1D6u, PELLAMOR_SHA1_W(i))
// After five rounds the names are back in their first order, so each group can start with a again.
#define FIVE(R, i)                                                                                 \
    R(a, b, c, d, e, (i));                                                                         \
    R(e, a, b, c, d, (i) + 1);                                                                     \
    R(d, e, a, b, c, (i) + 2);                                                                     \
    R(c, d, e, a, b, (i) + 3);                                                                     \
    R(b, c, d, e, a, (i) + 4)

        FIVE(R0, 0);
        FIVE(R0, 5);
        FIVE(R0, 10);
        // Round 15 uses the last word loaded from the block; from round 16 on words come from the
        // schedule. This group is therefore written out, with the same name rotation as FIVE.
        R0(a, b, c, d, e, 15);
        R1(e, a, b, c, d, 16);
        R1(d, e, a, b, c, 17);
        R1(c, d, e, a, b, 18);
        R1(b, c, d, e, a, 19);
        FIVE(R2, 20);
        FIVE(R2, 25);
        FIVE(R2, 30);
        FIVE(R2, 35);
        FIVE(R3, 40);
        FIVE(R3, 45);
        FIVE(R3, 50);
        FIVE(R3, 55);
        FIVE(R4, 60);
        FIVE(R4, 65);
        FIVE(R4, 70);
        FIVE(R4, 75);

#undef FIVE
#undef R4
#undef R3
#undef R2
#undef R1
#undef R0
#undef F3
#undef F2
#undef F1
#undef PELLAMOR_SHA1_ROUND
#undef PELLAMOR_SHA1_W

        // The sums are both the result of this block and the starting values of the next.
        a0 += a;
        b0 += b;
        c0 += c;
        d0 += d;
        e0 += e;
    }
    state = {a0, b0, c0, d0, e0};
}

std::string FormatDigest(const Sha1Digest& digest) {
    // Five words of 8 digits each, plus the NUL.
    char text[41];
    std::snprintf(text, sizeof text, "%08X%08X%08X%08X%08X", static_cast<unsigned>(digest[0]),
                  static_cast<unsigned>(digest[1]), static_cast<unsigned>(digest[2]),
                  static_cast<unsigned>(digest[3]), static_cast<unsigned>(digest[4]));
    return text;
}
