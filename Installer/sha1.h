#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

/// The five 32-bit words of a SHA-1 digest, most significant word first.
using Sha1Digest = std::array<std::uint32_t, 5>;

/// How SHA1 compresses blocks: with the processor's SHA instructions where it has them, or
/// always with the portable rounds.
enum class Sha1Rounds { Fastest, Portable };

/// Incremental SHA-1 (FIPS 180-4): Start, feed bytes with Update in pieces of any size,
/// Finish. Start may be called again to hash another message.
class SHA1 {
public:
    explicit SHA1(Sha1Rounds kind = Sha1Rounds::Fastest) : rounds(kind) { Start(); }

    /// Begins a new message.
    void Start();
    /// Feeds the next bytes of the message.
    void Update(const void* data, std::size_t size);
    /// Pads the message and returns its digest; call Start before feeding more bytes.
    Sha1Digest Finish();

private:
    void Compress(const std::uint8_t* blocks, std::size_t count);

    Sha1Rounds rounds;
    std::array<std::uint32_t, 5> state{};
    std::array<std::uint8_t, 64> pending{};
    std::size_t pendingSize = 0;
    std::uint64_t totalBytes = 0;
};

/// What Sha1Rounds::Fastest uses on this processor: "processor instructions" or "portable".
const char* FastestSha1Rounds();

/// The digest as 40 upper-case hexadecimal digits ("%08X" for each word, in order).
std::string FormatDigest(const Sha1Digest& digest);
