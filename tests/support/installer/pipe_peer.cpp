/*
 * Writes the frame byte by byte, so it comes out little-endian whatever the machine's own byte
 * order.
 */
#include "installer/pipe_peer.h"

std::vector<std::uint8_t> RequestFrame(const std::u16string& text) {
    // The final NUL counts too: "ab" gives (2 + 1) * 2 = 6.
    const auto count = static_cast<std::uint32_t>((text.size() + 1) * 2);
    std::vector<std::uint8_t> frame = {
        static_cast<std::uint8_t>(count), static_cast<std::uint8_t>(count >> 8),
        static_cast<std::uint8_t>(count >> 16), static_cast<std::uint8_t>(count >> 24)};
    for (char16_t unit : text) {
        frame.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        frame.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    frame.push_back(0);
    frame.push_back(0);
    return frame;
}
