#pragma once

#include <cstddef>
#include <cstdint>

/// Whether the processor has the x86 SHA extensions (and the SSSE3 and SSE4.1 they need).
bool HasShaExtensions();

/// Compresses whole 64-byte blocks into the state with the SHA extensions.
void CompressWithShaExtensions(std::uint32_t state[5], const std::uint8_t* data,
                               std::size_t blocks);
