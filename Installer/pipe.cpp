/*
 * Turns single pipe calls, which may move fewer bytes than asked, into transfers of an exact size.
 * A size of 0 succeeds without touching the pipe; after a failure, part of the data may already
 * have been moved.
 */
#include "Installer/pipe.h"

#include <cstdint>

bool SystemPipe::Read(void* buffer, std::size_t size, std::size_t& done) {
    done = 0;
    // MoreData counts as success, since its bytes are already in the buffer.
    return ReadPiece(buffer, size, done) != PieceEnd::Failed;
}

bool ReadExact(IPipe& pipe, void* buffer, std::size_t size) {
    auto bytes = static_cast<std::uint8_t*>(buffer);
    while (size > 0) {
        std::size_t done = 0;
        // A read that succeeds with nothing would repeat forever: count it as the end.
        if (!pipe.Read(bytes, size, done) || done == 0 || done > size) {
            return false;
        }
        bytes += done;
        size -= done;
    }
    return true;
}

bool WriteExact(IPipe& pipe, const void* buffer, std::size_t size) {
    auto bytes = static_cast<const std::uint8_t*>(buffer);
    while (size > 0) {
        std::size_t done = 0;
        // A count above size would make the subtraction below wrap around.
        if (!pipe.Write(bytes, size, done) || done == 0 || done > size) {
            return false;
        }
        bytes += done;
        size -= done;
    }
    return true;
}
