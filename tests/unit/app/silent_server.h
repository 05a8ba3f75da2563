#pragma once

#include <memory>

/// A TCP server on 127.0.0.1 at a free port that accepts connections on a thread of its own and
/// never reads from them or answers: a client's request waits for its answer until the client's
/// own time-out. Connections stay open while the object lives.
class SilentServer {
public:
    /// Listens at once; Port() is 0 when that failed.
    SilentServer();
    ~SilentServer();
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    /// The port it listens on, or 0.
    unsigned short Port() const;
    /// Whether a connection has been accepted. Safe from any thread.
    bool Connected() const;

private:
    struct State;
    std::unique_ptr<State> state;
};
