// Runs the whole request exchange over a pipe that hands out the fuzzer's bytes in pieces
// whose sizes the input also chooses; every outcome must be a defined exit code.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Installer/program.h"

namespace {

class ScriptedPipe final : public IPipe {
public:
    ScriptedPipe(const std::uint8_t* bytes, std::size_t count, std::size_t piece)
        : data(bytes), size(count), readPiece(piece) {}

    bool Read(void* buffer, std::size_t wanted, std::size_t& done) override {
        done = std::min({wanted, readPiece, size - position});
        if (done == 0) {
            return false;
        }
        std::copy_n(data + position, done, static_cast<std::uint8_t*>(buffer));
        position += done;
        return true;
    }

    bool Write(const void* buffer, std::size_t wanted, std::size_t& done) override {
        done = std::min<std::size_t>(wanted, 3);
        const auto* bytes = static_cast<const std::uint8_t*>(buffer);
        written.insert(written.end(), bytes, bytes + done);
        return true;
    }

    std::vector<std::uint8_t> written;

private:
    const std::uint8_t* data;
    std::size_t size;
    std::size_t readPiece;
    std::size_t position = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    ScriptedPipe pipe(data + 1, size - 1, 1 + data[0] % 16);
    const ExitCode code = RunRequest(pipe, [](const SetupRequest&) { return SetupResult{}; });
    switch (code) {
    case ExitCode::Done:
        // The report of {0, 0, 0}: a 4-byte count of 124 and 124 bytes.
        if (pipe.written.size() != 128 || pipe.written[0] != 124) {
            std::abort();
        }
        break;
    case ExitCode::CountReadFailed:
    case ExitCode::TextReadFailed:
    case ExitCode::RequestIncomplete:
        if (!pipe.written.empty()) {
            std::abort();
        }
        break;
    default:
        std::abort();
    }
    return 0;
}
