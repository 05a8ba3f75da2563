/*
 * Binds a loopback socket to a port the system picks, then lets one thread accept connections and
 * hold them unanswered until destruction. The constructor stores the listener and port before it
 * starts that thread, so neither needs a lock. A failed step leaves the port at 0 and starts no
 * thread.
 */
#include "unit/app/silent_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

struct SilentServer::State {
    int listener = -1;
    unsigned short port = 0;
    std::atomic<bool> connected{false};
    // Touched by the acceptor thread alone until the destructor has joined it, so it needs no
    // lock.
    std::vector<int> accepted;
    std::thread acceptor;
};

SilentServer::SilentServer() : state(std::make_unique<State>()) {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    if (listener < 0) {
        return;
    }
    // The zeroed port asks for a free one; getsockname then writes the chosen port back into
    // address.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 8) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(listener);
        return;
    }
    state->listener = listener;
    state->port = ntohs(address.sin_port);
    state->acceptor = std::thread([s = state.get()] {
        for (;;) {
            const int connection = accept(s->listener, nullptr, nullptr);
            if (connection < 0) {
                return; // shut down
            }
            s->accepted.push_back(connection);
            s->connected = true;
        }
    });
}

SilentServer::~SilentServer() {
    if (state->listener >= 0) {
        // Wakes the blocked accept with an error, which ends the thread; the descriptor is closed
        // only after the join, so accept never runs on a reused number.
        shutdown(state->listener, SHUT_RDWR);
        state->acceptor.join();
        close(state->listener);
    }
    for (const int connection : state->accepted) {
        close(connection);
    }
}

unsigned short SilentServer::Port() const {
    return state->port;
}

bool SilentServer::Connected() const {
    return state->connected;
}
