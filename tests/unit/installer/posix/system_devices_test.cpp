/*
 * Runs the device search and InstallDriver on the devices of the machine itself, through the API
 * that CreateSystemDeviceApi returns. Since the hardware is not known beforehand, the tests take
 * the first device's own ID as input and leave out the checks that need a device when there is
 * none.
 */
#include <gtest/gtest.h>

#include <cwctype>

#include "Installer/device_api.h"
#include "Installer/install_driver.h"
#include "Installer/sha1.h"
#include "sandbox.h"

namespace {

// The first hardware ID of the set's first device, or empty when the machine shows none.
std::wstring FirstHardwareId(IDeviceApi& api, DeviceSetHandle set) {
    DeviceElement element;
    std::size_t required = 0;
    // The call without a buffer is expected to fail and leave the needed length in required, so
    // success here counts as no ID, just like an empty set.
    if (!api.EnumDevice(set, 0, element) ||
        api.GetStringListProperty(set, element, DeviceProperty::HardwareIds, nullptr, 0,
                                  required)) {
        return {};
    }
    std::wstring list(required, L'\0');
    if (!api.GetStringListProperty(set, element, DeviceProperty::HardwareIds, list.data(),
                                   list.size(), required)) {
        return {};
    }
    // The list holds several NUL-terminated strings; c_str() cuts it after the first.
    return list.c_str();
}

TEST(SystemDevicesTest, SysfsDevicesAreFoundByTheirWindowsIds) {
    const auto api = CreateSystemDeviceApi();
    const DeviceSetHandle set = api->GetClassDevs(true);
    std::wstring id = FirstHardwareId(*api, set);
    if (id.empty()) {
        api->DestroyDeviceSet(set);
        GTEST_SKIP() << "no PCI or USB devices visible";
    }
    EXPECT_TRUE(id.starts_with(L"PCI\\VEN_") || id.starts_with(L"USB\\VID_"));
    for (wchar_t& c : id) {
        c = static_cast<wchar_t>(std::towlower(static_cast<std::wint_t>(c)));
    }
    const auto found = FindDevice(*api, set, id);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->index, 0u);
    EXPECT_FALSE(FindDevice(*api, set, L"PCI\\VEN_FFFF&DEV_FFFF").has_value());
    // The failed search went through the whole set, so the last error is the one that ends the
    // enumeration.
    EXPECT_EQ(api->LastError(), system_error::kNoMoreItems);
    api->DestroyDeviceSet(set);
}

TEST(SystemDevicesTest, InstallReportsWhatTheStandInCannotDo) {
    Sandbox sandbox;
    sandbox.Write("d.inf", "x");
    SHA1 sha1;
    sha1.Update("x", 1);
    const std::string digest = FormatDigest(sha1.Finish());
    SetupRequest request{sandbox.Root().wstring(), L"PCI\\VEN_FFFF&DEV_FFFF", L"d.inf",
                         std::wstring(digest.begin(), digest.end()), false};
    SetupResult result = InstallDriver(request);
    EXPECT_EQ(result.errorCode, 103);
    EXPECT_EQ(result.systemErrorCode, 259);

    const auto api = CreateSystemDeviceApi();
    const DeviceSetHandle set = api->GetClassDevs(true);
    request.hardwareId = FirstHardwareId(*api, set);
    api->DestroyDeviceSet(set);
    if (!request.hardwareId.empty()) {
        // With an ID that exists the run gets as far as the update, which fails with 50, the
        // Windows code for an unsupported request.
        result = InstallDriver(request);
        EXPECT_EQ(result.errorCode, 102);
        EXPECT_EQ(result.systemErrorCode, 50);
    }
}

} // namespace
