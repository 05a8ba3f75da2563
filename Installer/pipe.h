#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

/// Name of the pipe the starting process serves.
inline constexpr std::wstring_view kPipeName = L"\\\\.\\pipe\\nhsupspipe";

/// The client end of the pipe: a byte stream in both directions.
class IPipe {
public:
    virtual ~IPipe() = default;

    /// Reads at most size bytes (possibly fewer) and sets done to their number; false when
    /// the pipe failed or was closed.
    virtual bool Read(void* buffer, std::size_t size, std::size_t& done) = 0;
    /// Writes at most size bytes (possibly fewer) and sets done to their number; false when
    /// the pipe failed.
    virtual bool Write(const void* buffer, std::size_t size, std::size_t& done) = 0;
};

/// How one read call of the system's pipe ended.
enum class PieceEnd {
    /// It delivered the rest of the message (a byte stream: whatever had arrived).
    Whole,
    /// It filled the buffer and the message goes on: a message-mode pipe hands a message longer
    /// than the read over several reads, each but the last failing with ERROR_MORE_DATA while
    /// delivering its bytes.
    MoreData,
    /// The pipe failed or was closed.
    Failed,
};

/// The system's pipe as an IPipe: one read call of the system per Read, a read that ends inside
/// a message delivering its bytes like any other. The calls are the platform's.
class SystemPipe : public IPipe {
public:
    bool Read(void* buffer, std::size_t size, std::size_t& done) final;

protected:
    /// One read call of the system: at most size bytes into buffer, their number into done.
    virtual PieceEnd ReadPiece(void* buffer, std::size_t size, std::size_t& done) = 0;
};

/// Connects to the pipe served under name; null when that fails (no server, for one).
std::unique_ptr<IPipe> OpenPipe(std::wstring_view name);

/// Reads exactly size bytes, piece by piece; false when the pipe fails or ends first.
bool ReadExact(IPipe& pipe, void* buffer, std::size_t size);

/// Writes exactly size bytes, piece by piece; false when the pipe fails first.
bool WriteExact(IPipe& pipe, const void* buffer, std::size_t size);
