// The system's device interface: SetupAPI as Wine provides it, or the Linux stand-in over sysfs.
// Only the search runs against it: Wine's update call accepts anything and its rollback aborts
// the process, and the stand-in cannot install.
#include <gtest/gtest.h>

#include <cwctype>
#include <memory>

#include "Installer/device_api.h"
#include "Installer/install_driver.h"
#include "installer/digest.h"
#include "sandbox.h"

namespace {

// A device set of the system's interface, freed also when an assertion ends the test early.
class SystemDeviceSet {
public:
    SystemDeviceSet() : api(CreateSystemDeviceApi()), set(api->GetClassDevs(true)) {}
    ~SystemDeviceSet() { api->DestroyDeviceSet(set); }
    SystemDeviceSet(const SystemDeviceSet&) = delete;
    SystemDeviceSet& operator=(const SystemDeviceSet&) = delete;

    // The first hardware ID of the set's first device, or empty when the machine shows none.
    std::wstring FirstHardwareId() {
        DeviceElement element;
        std::size_t required = 0;
        if (!api->EnumDevice(set, 0, element) ||
            api->GetStringListProperty(set, element, DeviceProperty::HardwareIds, nullptr, 0,
                                       required)) {
            return {};
        }
        std::wstring list(required, L'\0');
        if (!api->GetStringListProperty(set, element, DeviceProperty::HardwareIds, list.data(),
                                        list.size(), required)) {
            return {};
        }
        return list.c_str();
    }

    std::unique_ptr<IDeviceApi> api;
    DeviceSetHandle set;
};

std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text) {
        c = static_cast<wchar_t>(std::towlower(static_cast<std::wint_t>(c)));
    }
    return text;
}

TEST(SystemDevicesTest, FirstDeviceIsFoundInAnyCaseAndUnknownIdsAreNot) {
    SystemDeviceSet devices;
    const std::wstring id = devices.FirstHardwareId();
    if (id.empty()) {
        GTEST_SKIP() << "no devices visible";
    }
    const auto found = FindDevice(*devices.api, devices.set, Lower(id));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->index, 0u);
    EXPECT_TRUE(devices.api->GetNodeStatus(*found));
    // Where the system names the INF the driver came from, it is an INF.
    const std::wstring inf = devices.api->GetDriverInfPath(devices.set, *found);
    EXPECT_TRUE(inf.empty() || Lower(inf).ends_with(L".inf"))
        << std::string(inf.begin(), inf.end());
    EXPECT_FALSE(FindDevice(*devices.api, devices.set, L"PCI\\VEN_FFFF&DEV_FFFF").has_value());
    EXPECT_EQ(devices.api->LastError(), system_error::kNoMoreItems);
}

TEST(SystemDevicesTest, UnknownHardwareIdIsDeviceNotFound) {
    Sandbox sandbox;
    sandbox.Write("d.inf", "x");
    const SetupRequest request{sandbox.Root().wstring(), L"PCI\\VEN_FFFF&DEV_FFFF", L"d.inf",
                               DigestOf("x"), true};
    const SetupResult result = InstallDriver(request);
    EXPECT_EQ(result.errorCode, static_cast<std::int32_t>(ResultCode::DeviceNotFound));
    EXPECT_EQ(result.systemErrorCode, static_cast<std::int32_t>(system_error::kNoMoreItems));
}

} // namespace
