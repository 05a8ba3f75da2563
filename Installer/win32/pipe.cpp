#include "Installer/pipe.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <utility>

#include "Installer/win32/owners.h"

namespace {

// Pieces stay far below what a DWORD counts.
constexpr std::size_t kMaxPiece = 1 << 20;

/// The client end of a named pipe.
class NamedPipe final : public SystemPipe {
public:
    explicit NamedPipe(UniqueFile pipe) : handle(std::move(pipe)) {}

    PieceEnd ReadPiece(void* buffer, std::size_t size, std::size_t& done) override {
        DWORD got = 0;
        const BOOL ok = ReadFile(handle.Get(), buffer,
                                 static_cast<DWORD>(std::min(size, kMaxPiece)), &got, nullptr);
        done = got;
        if (ok) {
            return PieceEnd::Whole;
        }
        return GetLastError() == ERROR_MORE_DATA ? PieceEnd::MoreData : PieceEnd::Failed;
    }

    bool Write(const void* buffer, std::size_t size, std::size_t& done) override {
        DWORD sent = 0;
        const BOOL ok = WriteFile(handle.Get(), buffer,
                                  static_cast<DWORD>(std::min(size, kMaxPiece)), &sent, nullptr);
        done = sent;
        return ok != FALSE;
    }

private:
    UniqueFile handle;
};

} // namespace

std::unique_ptr<IPipe> OpenPipe(std::wstring_view name) {
    const std::wstring path(name);
    // The program runs elevated and the pipe's name is well known: whoever serves it may learn
    // who connected, but not act as it (without these flags the server could impersonate us).
    UniqueFile pipe(ValidOrNull(
        CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                    SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr)));
    if (!pipe.Valid()) {
        return nullptr;
    }
    return std::make_unique<NamedPipe>(std::move(pipe));
}
