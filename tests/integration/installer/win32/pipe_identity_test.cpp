// The installer runs elevated and connects to a pipe anybody may have created first: the server
// may learn who it is, but must not be able to act as it.
#include <gtest/gtest.h>
#include <windows.h>

#include "installer/pipe_peer.h"

namespace {

bool RunsUnderWine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

TEST(InstallerPipeIdentityTest, ServerCanIdentifyButNotActAsTheInstaller) {
    if (RunsUnderWine()) {
        GTEST_SKIP() << "Wine gives a pipe server its client's whole token, whatever level the "
                        "client asked for";
    }
    PeerScript script;
    script.send = RequestFrame(u"tempDir=C:\\nothing-here\nhardwareId=PCI\\VEN_FFFF&DEV_FFFF\n"
                               u"infPath=drv.inf\ninfSha1=" +
                               std::u16string(40, u'0') + u"\n");
    script.impersonate = true;
    const PeerRun run = RunInstallerWithPeer(INSTALLER_PROGRAM, script);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_FALSE(run.received.empty());
    EXPECT_EQ(run.impersonationLevel, SecurityIdentification);
}

} // namespace
