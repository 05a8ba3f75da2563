#include <gtest/gtest.h>

#include "Installer/device_api.h"
#include "Installer/install_driver.h"
#include "Installer/sha1.h"
#include "sandbox.h"

// The system's SetupAPI as Wine provides it. Only the search is run against it: Wine's
// update call accepts anything and its rollback aborts the process.
namespace {

TEST(SystemDevicesTest, WineBusIsFoundInAnyCaseWithItsDriverInf) {
    const auto api = CreateSystemDeviceApi();
    const DeviceSetHandle set = api->GetClassDevs(true);
    const auto bus = FindDevice(*api, set, L"ROOT\\WineBus");
    ASSERT_TRUE(bus.has_value());
    EXPECT_TRUE(api->GetNodeStatus(*bus));
    // Its driver key names the INF it was installed from (winebus.inf under Wine 8).
    EXPECT_TRUE(api->GetDriverInfPath(set, *bus).ends_with(L".inf"));
    EXPECT_FALSE(FindDevice(*api, set, L"PCI\\VEN_FFFF&DEV_FFFF").has_value());
    api->DestroyDeviceSet(set);
}

TEST(SystemDevicesTest, UnknownHardwareIdGives103) {
    Sandbox sandbox;
    sandbox.Write("d.inf", "x");
    SHA1 sha1;
    sha1.Update("x", 1);
    const std::string digest = FormatDigest(sha1.Finish());
    const SetupRequest request{sandbox.Root().wstring(), L"PCI\\VEN_FFFF&DEV_FFFF", L"d.inf",
                               std::wstring(digest.begin(), digest.end()), true};
    const SetupResult result = InstallDriver(request);
    EXPECT_EQ(result.errorCode, 103);
    EXPECT_EQ(result.systemErrorCode, 259);
}

} // namespace
