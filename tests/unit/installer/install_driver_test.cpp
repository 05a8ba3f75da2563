/*
 * Runs InstallDriver and FindDevice against FakeDeviceApi, with a real INF file in a Sandbox. Each
 * test first sets the devices and call outcomes, then makes the call, and at the end compares the
 * result codes with the calls the fake recorded. The fake's last error is what shows up as the
 * system error code, and a run that fails before the update must leave no update in the record.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Installer/install_driver.h"
#include "Installer/sha1.h"
#include "fake_device_api.h"
#include "installer/digest.h"
#include "sandbox.h"

namespace {

// Two devices: a bridge and a graphics card whose ID the requests name.
void AddDevices(FakeDeviceApi& api) {
    api.devices = {
        {{L"ACPI\\PNP0A03"}, {L"PCI\\CC_0604"}},
        {{L"PCI\\VEN_10DE&DEV_1C82&SUBSYS_11BF1458", L"PCI\\VEN_10DE&DEV_1C82"},
         {L"PCI\\VEN_10DE&CC_030000", L"PCI\\CC_0300"}},
    };
}

constexpr std::uint32_t kAccessDenied = 5;
constexpr std::uint32_t kProcNotFound = 127;

class InstallDriverTest : public testing::Test {
protected:
    // The INF lies two folders down while infPath holds only its name: the file is found through
    // infSha1, which must therefore be the digest of exactly the text written here.
    void SetUp() override {
        inf = sandbox.Write("pkg/x64/display.inf", "[Version]\r\nSignature=\"$WINDOWS NT$\"\r\n");
        request.tempDir = sandbox.Root().wstring();
        request.hardwareId = L"PCI\\VEN_10DE&DEV_1C82";
        request.infPath = L"display.inf";
        request.infSha1 = DigestOf("[Version]\r\nSignature=\"$WINDOWS NT$\"\r\n");
    }

    Sandbox sandbox;
    std::filesystem::path inf;
    SetupRequest request;
};

TEST_F(InstallDriverTest, ResultCodesAndRollbackBranches) {
    struct Case {
        const char* name;
        std::function<void(FakeDeviceApi&, SetupRequest&)> arrange;
        std::int32_t errorCode;
        std::int32_t systemErrorCode;
        std::int32_t needReboot;
        // Whether UpdateDriver was called, not whether it succeeded: the row where the update
        // fails has true here.
        bool updated;
        int rollbacks;
    };
    const Case cases[] = {
        {"installed", [](FakeDeviceApi&, SetupRequest&) {}, 0, 0, 0, true, 0},
        {"installed, restart asked",
         [](FakeDeviceApi& api, SetupRequest&) { api.updateNeedsReboot = true; }, 0, 0, 1, true, 0},
        {"update fails",
         [](FakeDeviceApi& api, SetupRequest&) {
             // The fake asks for a restart only when the update succeeds, so 0 is expected
             // although the flag is set. 0xE000020B does not fit a signed 32-bit number and is
             // carried as the same bits, -536870389.
             api.updateSucceeds = false;
             api.updateError = 0xE000020B;
             api.updateNeedsReboot = true;
         },
         102, static_cast<std::int32_t>(0xE000020B), 0, true, 0},
        {"no INF with the digest",
         [](FakeDeviceApi&, SetupRequest& r) { r.infSha1 = DigestOf("other"); }, 100, 0, 0, false,
         0},
        {"no device carries the ID",
         [](FakeDeviceApi&, SetupRequest& r) { r.hardwareId = L"USB\\VID_0000&PID_0000"; }, 103,
         259, 0, false, 0},
        {"device unplugged",
         [](FakeDeviceApi& api, SetupRequest&) { api.devices[1].present = false; }, 106, 0, 0,
         false, 0},
        {"node status unreadable",
         [](FakeDeviceApi& api, SetupRequest&) {
             // The ID is still found, so the code is 106 and not the 103 of an unknown ID, with
             // the error the status read left.
             api.devices[1].statusReadable = false;
             api.statusError = 0x1F;
         },
         106, 0x1F, 0, false, 0},
        {"property read error ends the search",
         [](FakeDeviceApi& api, SetupRequest&) { api.devices[0].propertyError = kAccessDenied; },
         103, kAccessDenied, 0, false, 0},
        {"device without the property is passed over",
         [](FakeDeviceApi& api, SetupRequest&) {
             // Invalid data means that the device has no such list, which the fake also reports
             // for an empty one, so the search goes on to the second device. The access error in
             // the row above ends it instead.
             api.devices[0].propertyError = system_error::kInvalidData;
         },
         0, 0, 0, true, 0},
        {"rollback: package deleted", [](FakeDeviceApi&, SetupRequest& r) { r.rollback = true; }, 0,
         0, 0, true, 0},
        {"rollback: package already gone",
         [](FakeDeviceApi& api, SetupRequest& r) {
             r.rollback = true;
             // File not found counts as deleted: the update follows without a call to
             // RollbackDriver.
             api.uninstallError = system_error::kFileNotFound;
         },
         0, 0, 0, true, 0},
        {"rollback: deletion refused, rolled back, then updated",
         [](FakeDeviceApi& api, SetupRequest& r) {
             r.rollback = true;
             // A refused deletion leads to RollbackDriver, whose default outcome in the fake is
             // RolledBack with no restart, so the update still follows.
             api.uninstallError = kAccessDenied;
         },
         0, 0, 0, true, 1},
        {"rollback: rolled back but restart asked",
         [](FakeDeviceApi& api, SetupRequest& r) {
             r.rollback = true;
             api.uninstallError = kAccessDenied;
             // A restart asked by the rollback stops the run before the update. Code 104 reports
             // it, while the restart field of the result stays 0.
             api.rollbackNeedsReboot = true;
             api.rollbackError = 0xBC2;
         },
         104, 0xBC2, 0, false, 1},
        {"rollback: rollback fails",
         [](FakeDeviceApi& api, SetupRequest& r) {
             r.rollback = true;
             api.uninstallError = kAccessDenied;
             api.rollbackOutcome = RollbackOutcome::Failed;
             api.rollbackError = 0x57;
         },
         105, 0x57, 0, false, 1},
        {"rollback: no rollback function",
         [](FakeDeviceApi& api, SetupRequest& r) {
             r.rollback = true;
             api.uninstallError = kAccessDenied;
             api.rollbackOutcome = RollbackOutcome::Unavailable;
             api.rollbackError = kProcNotFound;
         },
         105, kProcNotFound, 0, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDeviceApi api;
        AddDevices(api);
        SetupRequest r = request;
        c.arrange(api, r);

        const SetupResult result = InstallDriver(api, r);

        EXPECT_EQ(result.errorCode, c.errorCode);
        EXPECT_EQ(result.systemErrorCode, c.systemErrorCode);
        EXPECT_EQ(result.needRebootAfterDriversInstall, c.needReboot);
        EXPECT_EQ(api.updatedHardwareId.has_value(), c.updated);
        if (c.updated) {
            // The update gets the full path of the file found, not the bare name from the request.
            EXPECT_EQ(api.updatedInf, inf.wstring());
        }
        EXPECT_EQ(api.rollbacks, c.rollbacks);
        EXPECT_EQ(api.uninstalled.size(), r.rollback ? 1u : 0u);
        EXPECT_EQ(api.OpenSets(), 0) << "every device set is freed";
    }
}

TEST_F(InstallDriverTest, RollbackRemovesTheCurrentPackageByItsName) {
    FakeDeviceApi api;
    AddDevices(api);
    // The first device keeps oem7.inf, so this name shows that the matched device's package was
    // deleted.
    api.devices[1].driverInf = L"oem42.inf";
    request.rollback = true;
    InstallDriver(api, request);
    EXPECT_EQ(api.uninstalled, std::vector<std::wstring>{L"oem42.inf"});
}

TEST_F(InstallDriverTest, IdIsMatchedInAnyCaseAndPassedOnAsReceived) {
    // The first ID matches a hardware ID of the graphics card, the second a compatible ID, both
    // only when case is ignored. UpdateDriver must get the request's spelling, not the device's.
    for (const std::wstring id : {L"pci\\ven_10de&dev_1c82", L"PCI\\cc_0300"}) {
        FakeDeviceApi api;
        AddDevices(api);
        request.hardwareId = id;
        const SetupResult result = InstallDriver(api, request);
        EXPECT_EQ(result.errorCode, 0);
        EXPECT_EQ(api.updatedHardwareId, id);
    }
}

TEST(FindDeviceTest, HardwareIdsOfAllDevicesComeBeforeCompatibleIds) {
    FakeDeviceApi api;
    // The first device lists the ID as compatible, the second as its own hardware ID.
    api.devices = {{{L"A\\FIRST"}, {L"X\\SHARED"}}, {{L"B\\SECOND", L"x\\shared"}, {}}};
    const DeviceSetHandle set = api.GetClassDevs(true);
    // Device 0 comes first in the set but has the ID only as a compatible one, so the hardware ID
    // of device 1 wins; a search that finished one device before the next would return 0.
    const auto found = FindDevice(api, set, L"X\\Shared");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->instance, 1u);

    api.devices[1].hardwareIds = {L"B\\SECOND"};
    // The old set still serves because the fake keeps only device positions in it and reads the ID
    // lists at each call.
    const auto onlyCompatible = FindDevice(api, set, L"x\\SHARED");
    ASSERT_TRUE(onlyCompatible.has_value());
    EXPECT_EQ(onlyCompatible->instance, 0u);
    api.DestroyDeviceSet(set);
}

} // namespace
