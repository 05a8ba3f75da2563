/*
 * Runs one request-and-report exchange over a pipe. Both directions use the same frame: a 4-byte
 * little-endian byte count, then UTF-16LE text. RunRequest stops at the first step that fails and
 * returns that step's code, so install runs only on a complete request and the report is written
 * only after install has returned.
 */
#include "Installer/program.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

#include "Installer/request.h"
#include "Installer/text.h"

namespace {

// The text is read in pieces and the buffer grows with what arrives, so a count far above
// what the sender delivers costs no memory.
constexpr std::size_t kReadPiece = 64 * 1024;

} // namespace

ExitCode ReadRequestFrame(IPipe& pipe, std::wstring& text) {
    std::uint8_t countBytes[4];
    if (!ReadExact(pipe, countBytes, sizeof countBytes)) {
        return ExitCode::CountReadFailed;
    }
    // Built from single bytes, so the host's byte order does not matter: 0A 00 00 00 gives 10.
    // Widening before the shift keeps the top byte out of a signed int.
    const std::uint32_t raw = std::uint32_t{countBytes[0]} | (std::uint32_t{countBytes[1]} << 8) |
                              (std::uint32_t{countBytes[2]} << 16) |
                              (std::uint32_t{countBytes[3]} << 24);
    // The count is a signed 32-bit number; zero and negative counts are refused.
    if (raw == 0 || raw > 0x7FFFFFFFu) {
        return ExitCode::CountReadFailed;
    }
    const std::size_t count = raw;

    std::vector<std::uint8_t> bytes;
    try {
        while (bytes.size() < count) {
            const std::size_t start = bytes.size();
            const std::size_t piece = std::min(kReadPiece, count - start);
            // resize may move the buffer, so the target pointer is taken after it. A count of
            // 150000 is read as 65536, 65536 and 18928 bytes.
            bytes.resize(start + piece);
            if (!ReadExact(pipe, bytes.data() + start, piece)) {
                return ExitCode::TextReadFailed;
            }
        }
        std::u16string units;
        units.reserve(count / 2);
        // An odd last byte is dropped: a count of 5 gives two units.
        for (std::size_t i = 0; i + 1 < count; i += 2) {
            const auto unit = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
            // Whatever follows the NUL has already been taken from the pipe and is ignored.
            if (unit == u'\0') {
                break;
            }
            units += unit;
        }
        text = WideFromUtf16(units);
    } catch (const std::bad_alloc&) {
        return ExitCode::TextReadFailed;
    }
    return ExitCode::Done;
}

ExitCode WriteReportFrame(IPipe& pipe, const std::wstring& text) {
    const std::u16string units = Utf16FromWide(text);
    std::vector<std::uint8_t> bytes;
    bytes.reserve((units.size() + 1) * 2);
    for (char16_t unit : units) {
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    // The terminating NUL is part of the count, so "ab" is announced as 6 bytes.
    bytes.push_back(0);
    bytes.push_back(0);

    const auto count = static_cast<std::uint32_t>(bytes.size());
    const std::uint8_t countBytes[4] = {
        static_cast<std::uint8_t>(count), static_cast<std::uint8_t>(count >> 8),
        static_cast<std::uint8_t>(count >> 16), static_cast<std::uint8_t>(count >> 24)};
    if (!WriteExact(pipe, countBytes, sizeof countBytes)) {
        return ExitCode::CountWriteFailed;
    }
    if (!WriteExact(pipe, bytes.data(), bytes.size())) {
        return ExitCode::TextWriteFailed;
    }
    return ExitCode::Done;
}

ExitCode RunRequest(IPipe& pipe, const std::function<SetupResult(const SetupRequest&)>& install) {
    std::wstring text;
    if (const ExitCode read = ReadRequestFrame(pipe, text); read != ExitCode::Done) {
        return read;
    }
    const ParsedRequest parsed = ParseRequest(text);
    if (!parsed.complete) {
        return ExitCode::RequestIncomplete;
    }
    const SetupResult result = install(parsed.request);
    return WriteReportFrame(pipe, FormatReport(result));
}
