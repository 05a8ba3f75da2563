// Times `count` PUT exchanges of the uninstall event to `url` and prints the median in seconds.
// Used by scripts/bench-put.sh.

#include "net/http.h"
#include "net/utf8.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s URL COUNT\n", argv[0]);
        return 2;
    }
    const std::wstring address = wnet::from_utf8(argv[1]);
    const int count = std::atoi(argv[2]);
    const std::wstring body = L"{\"application:uninstalled\":true}";
    wnet::http::set_user_agent(L"PellamorUninstaller/3.4.0");
    if (!wnet::http::open_session()) {
        std::fprintf(stderr, "no session\n");
        return 1;
    }
    std::vector<double> seconds;
    for (int i = 0; i < count; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const auto status = wnet::http::put(address, body, L"application/json");
        seconds.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (status != 204) {
            std::fprintf(stderr, "status %u\n", static_cast<unsigned>(status));
            return 1;
        }
    }
    std::sort(seconds.begin(), seconds.end());
    std::printf("%.6f\n", seconds.empty() ? 0.0 : seconds[seconds.size() / 2]);
    return 0;
}
