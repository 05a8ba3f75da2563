/*
 * Starts Winsock, listens on a loopback port the system picks and lets one thread accept
 * connections, which stay open and unanswered until destruction. The thread starts last, once the
 * listener and port are stored, and the destructor joins it before it walks the accepted sockets.
 */
#include "unit/app/silent_server.h"

#include <winsock2.h>

#include <atomic>
#include <thread>
#include <vector>

struct SilentServer::State {
    // Set once WSAStartup has succeeded, so the destructor calls WSACleanup even when a later step
    // failed and there is no listener.
    bool started = false;
    SOCKET listener = INVALID_SOCKET;
    unsigned short port = 0;
    std::atomic<bool> connected{false};
    std::vector<SOCKET> accepted;
    std::thread acceptor;
};

SilentServer::SilentServer() : state(std::make_unique<State>()) {
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) {
        return;
    }
    state->started = true;
    const SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (listener == INVALID_SOCKET) {
        return;
    }
    // Port 0 asks for a free one, which getsockname reports back in address.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof address;
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 8) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        closesocket(listener);
        return;
    }
    state->listener = listener;
    state->port = ntohs(address.sin_port);
    state->acceptor = std::thread([s = state.get()] {
        for (;;) {
            const SOCKET connection = accept(s->listener, nullptr, nullptr);
            if (connection == INVALID_SOCKET) {
                return; // closed
            }
            s->accepted.push_back(connection);
            s->connected = true;
        }
    });
}

SilentServer::~SilentServer() {
    if (state->listener != INVALID_SOCKET) {
        // Closing the listener makes the blocked accept return INVALID_SOCKET, which ends the
        // thread; without that the join would wait forever.
        closesocket(state->listener);
        state->acceptor.join();
    }
    for (const SOCKET connection : state->accepted) {
        closesocket(connection);
    }
    // Comes last because closesocket needs Winsock still running.
    if (state->started) {
        WSACleanup();
    }
}

unsigned short SilentServer::Port() const {
    return state->port;
}

bool SilentServer::Connected() const {
    return state->connected;
}
