#include <gtest/gtest.h>

#include "Installer/device_api.h"
#include "Installer/install_driver.h"
#include "Installer/sha1.h"
#include "sandbox.h"

// The system's SetupAPI as Wine provides it. Only the search is run against it: Wine's
// update call accepts anything and its rollback aborts the process.
namespace {

TEST(SystemDevicesTest, WineBusIsFoundInAnyCase) {
    const auto api = CreateSystemDeviceApi();
    const DeviceSetHandle set = api->GetClassDevs(true);
    EXPECT_TRUE(FindDevice(*api, set, L"ROOT\\WineBus").has_value());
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
