#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "Installer/pipe.h"

/// An IPipe over memory: reads hand out the input at most readPiece bytes at a time and fail
/// at its end (or, with emptyReadAtEnd, succeed with no bytes, as a pipe whose writer closed
/// may); writes take at most writePiece bytes each and fail once writeLimit bytes have been
/// written.
class FakePipe final : public IPipe {
public:
    std::vector<std::uint8_t> input;
    std::size_t readPiece = SIZE_MAX;
    std::vector<std::uint8_t> output;
    std::size_t writePiece = SIZE_MAX;
    std::size_t writeLimit = SIZE_MAX;
    bool emptyReadAtEnd = false;
    std::size_t emptyReads = 0;

    bool Read(void* buffer, std::size_t size, std::size_t& done) override {
        done = std::min({size, readPiece, input.size() - position});
        if (done == 0) {
            emptyReads += emptyReadAtEnd ? 1 : 0;
            return emptyReadAtEnd;
        }
        std::copy_n(input.begin() + static_cast<std::ptrdiff_t>(position), done,
                    static_cast<std::uint8_t*>(buffer));
        position += done;
        return true;
    }

    bool Write(const void* buffer, std::size_t size, std::size_t& done) override {
        done = std::min({size, writePiece, writeLimit - output.size()});
        if (done == 0) {
            return false;
        }
        const auto* bytes = static_cast<const std::uint8_t*>(buffer);
        output.insert(output.end(), bytes, bytes + done);
        return true;
    }

private:
    std::size_t position = 0;
};
