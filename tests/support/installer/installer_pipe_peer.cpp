// Serves one request to the Installer program, as the process that starts it in the field:
//   installer_pipe_peer INSTALLER key=value...
// The arguments become the request's lines. Prints the report and the program's exit code.
#include <cstdio>
#include <string>

#include "Installer/text.h"
#include "installer/pipe_peer.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: installer_pipe_peer INSTALLER key=value...\n");
        return 2;
    }
    std::wstring request;
    for (int i = 2; i < argc; ++i) {
        request += Utf8ToWide(argv[i]) + L"\n";
    }
    const PeerRun run =
        RunInstallerWithPeer(argv[1], {true, RequestFrame(Utf16FromWide(request)), false});
    // The report after its 4-byte count, up to its NUL.
    std::u16string report;
    for (std::size_t i = 4; i + 1 < run.received.size(); i += 2) {
        const auto unit = static_cast<char16_t>(run.received[i] | (run.received[i + 1] << 8));
        if (unit == u'\0') {
            break;
        }
        report += unit;
    }
    std::printf("%s\nexit code %d\n", WideToUtf8(WideFromUtf16(report)).c_str(), run.exitCode);
    return run.exitCode == 0 ? 0 : 1;
}
