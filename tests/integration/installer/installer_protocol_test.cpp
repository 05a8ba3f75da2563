// The Installer program end to end: started by a peer that serves its pipe, as the process
// that starts it in the field does.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "Installer/sha1.h"
#include "installer/digest.h"
#include "installer/pipe_peer.h"

namespace {

std::u16string Utf16(const std::wstring& text) {
    return {text.begin(), text.end()};
}

/// A driver package folder with one INF, removed at the end.
class Package {
public:
    Package() {
        std::random_device random;
        root = std::filesystem::temp_directory_path() /
               ("installer-package-" + std::to_string(random()));
        std::filesystem::create_directories(root / "x64");
        std::ofstream(root / "x64" / "drv.inf", std::ios::binary) << kContent;
        digest = DigestOf(std::string_view(kContent, sizeof kContent - 1));
    }
    Package(const Package&) = delete;
    Package& operator=(const Package&) = delete;
    ~Package() {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    /// A complete request for this package and the hardware ID.
    std::u16string Request(const std::wstring& hardwareId) const {
        return Utf16(L"tempDir=" + root.wstring() + L"\nhardwareId=" + hardwareId +
                     L"\ninfPath=drv.inf\ninfSha1=" + digest + L"\n");
    }

    std::filesystem::path root;
    std::wstring digest;

private:
    static constexpr char kContent[] = "[Version]\r\nSignature=\"$Windows NT$\"\r\n";
};

std::vector<std::uint8_t> Prefix(std::vector<std::uint8_t> bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

TEST(InstallerProgramTest, ExitCodesAndReport) {
    const Package package;
    const auto unknownDevice = RequestFrame(package.Request(L"PCI\\VEN_FFFF&DEV_FFFF"));
    const auto noDigest = RequestFrame(u"tempDir=C:\\d\nhardwareId=h\ninfPath=p\n");
    // Longer than the installer's first read (the count) and than one read of the text (64 KiB),
    // sent as one message of a message-mode pipe: the installer takes it in pieces.
    const auto longRequest = RequestFrame(package.Request(L"PCI\\VEN_FFFF&DEV_FFFF") + u"padding=" +
                                          std::u16string(40000, u'x') + u"\n");
    // No device carries the ID: the search ends at the end of the device list.
    const auto report = RequestFrame(u"systemErrorCode=259\nerrorCode=103\n"
                                     u"needRebootAfterDriversInstall=0");
    struct Case {
        const char* name;
        PeerScript script;
        int exitCode;
        std::vector<std::uint8_t> received;
    };
    const Case cases[] = {
        {"handled, report written", {true, unknownDevice, false, false}, 0, report},
        {"request as one long message", {true, longRequest, false, true}, 0, report},
        {"no pipe server", {false, {}, false, false}, 1, {}},
        {"count 0", {true, {0, 0, 0, 0}, true, false}, 2, {}},
        {"short count", {true, {8, 0}, true, false}, 2, {}},
        {"short text", {true, Prefix(unknownDevice, 40), true, false}, 3, {}},
        {"request without infSha1", {true, noDigest, false, false}, 4, {}},
        {"pipe closed before the report", {true, unknownDevice, true, false}, 5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PeerRun run = RunInstallerWithPeer(INSTALLER_PROGRAM, c.script);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.received, c.received);
        // The program waits one second before it opens the pipe.
        EXPECT_GE(run.seconds, 0.95);
        EXPECT_LT(run.seconds, 30.0);
    }
}

} // namespace
