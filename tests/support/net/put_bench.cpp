// One side of scripts/bench-put.sh, which takes turns with `curl -X PUT`: for each line read on
// standard input, one PUT exchange of the uninstall event to `url` through one open session,
// and one line with its seconds on standard output. Ends at the end of the input.

#include "net/http.h"
#include "net/utf8.h"

#include <chrono>
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s URL (one exchange per line of input)\n", argv[0]);
        return 2;
    }
    const std::wstring address = wnet::from_utf8(argv[1]);
    const std::wstring body = L"{\"application:uninstalled\":true}";
    wnet::http::set_user_agent(L"PellamorUninstaller/3.4.0");
    if (!wnet::http::open_session()) {
        std::fprintf(stderr, "no session\n");
        return 1;
    }
    char line[64];
    while (std::fgets(line, sizeof line, stdin) != nullptr) {
        const auto start = std::chrono::steady_clock::now();
        const auto status = wnet::http::put(address, body, L"application/json");
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (status != 204) {
            std::fprintf(stderr, "status %u\n", static_cast<unsigned>(status));
            return 1;
        }
        std::printf("%.6f\n", seconds);
        std::fflush(stdout);
    }
    return 0;
}
