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

/// A message-mode pipe over memory, read through the system pipe's read calls: each message
/// arrives over as many reads as its length needs, every read but a message's last ending with
/// MoreData; reads fail once every message is read. ends records how each read ended.
class FakeMessagePipe final : public SystemPipe {
public:
    std::vector<std::vector<std::uint8_t>> messages;
    std::vector<PieceEnd> ends;

    bool Write(const void*, std::size_t, std::size_t& done) override {
        done = 0;
        return false;
    }

private:
    PieceEnd ReadPiece(void* buffer, std::size_t size, std::size_t& done) override {
        if (message == messages.size()) {
            ends.push_back(PieceEnd::Failed);
            return PieceEnd::Failed;
        }
        const std::vector<std::uint8_t>& current = messages[message];
        done = std::min(size, current.size() - position);
        std::copy_n(current.begin() + static_cast<std::ptrdiff_t>(position), done,
                    static_cast<std::uint8_t*>(buffer));
        position += done;
        if (position < current.size()) {
            ends.push_back(PieceEnd::MoreData);
        } else {
            ++message;
            position = 0;
            ends.push_back(PieceEnd::Whole);
        }
        return ends.back();
    }

    std::size_t message = 0;
    std::size_t position = 0;
};
