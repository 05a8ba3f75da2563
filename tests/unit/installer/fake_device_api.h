#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Installer/device_api.h"

/// One device the fake knows.
struct FakeDevice {
    std::vector<std::wstring> hardwareIds;
    std::vector<std::wstring> compatibleIds;
    /// Plugged in: part of the present set as well as of the set of all devices.
    bool present = true;
    /// A property read fails with this error instead of answering (0: answers).
    std::uint32_t propertyError = 0;
    /// Whether the device node's status can be read.
    bool statusReadable = true;
    /// The "InfPath" of the current driver.
    std::wstring driverInf = L"oem7.inf";
};

/// A scripted IDeviceApi: devices and call outcomes are set by the test; the calls made are
/// recorded. Each call leaves a distinct last error so a test sees which one set it.
class FakeDeviceApi final : public IDeviceApi {
public:
    std::vector<FakeDevice> devices;
    /// Outcome of UninstallOemInf: 0 succeeds, else fails with this error.
    std::uint32_t uninstallError = 0;
    RollbackOutcome rollbackOutcome = RollbackOutcome::RolledBack;
    bool rollbackNeedsReboot = false;
    std::uint32_t rollbackError = 0;
    bool updateSucceeds = true;
    bool updateNeedsReboot = false;
    std::uint32_t updateError = 0;
    /// Error the status read leaves when it fails.
    std::uint32_t statusError = 0;

    // What was called.
    int setsBuilt = 0;
    int setsDestroyed = 0;
    std::vector<std::wstring> uninstalled;
    int rollbacks = 0;
    std::optional<std::wstring> updatedHardwareId;
    std::wstring updatedInf;

    DeviceSetHandle GetClassDevs(bool presentOnly) override {
        ++setsBuilt;
        sets.push_back({});
        for (std::uint32_t i = 0; i < devices.size(); ++i) {
            if (devices[i].present || !presentOnly) {
                sets.back().push_back(i);
            }
        }
        lastError = 0;
        return reinterpret_cast<DeviceSetHandle>(sets.size());
    }

    void DestroyDeviceSet(DeviceSetHandle) override {
        ++setsDestroyed;
        lastError = 0xDE;
    }

    bool EnumDevice(DeviceSetHandle set, std::uint32_t index, DeviceElement& element) override {
        const auto& members = Set(set);
        if (index >= members.size()) {
            return Fail(system_error::kNoMoreItems);
        }
        element = {index, members[index]};
        lastError = 0;
        return true;
    }

    bool GetStringListProperty(DeviceSetHandle, const DeviceElement& element,
                               DeviceProperty property, wchar_t* buffer, std::size_t bufferChars,
                               std::size_t& requiredChars) override {
        const FakeDevice& device = devices.at(element.instance);
        if (device.propertyError != 0) {
            return Fail(device.propertyError);
        }
        const auto& ids =
            property == DeviceProperty::HardwareIds ? device.hardwareIds : device.compatibleIds;
        if (ids.empty()) {
            return Fail(system_error::kInvalidData);
        }
        std::wstring list;
        for (const auto& id : ids) {
            list += id;
            list += L'\0';
        }
        list += L'\0';
        requiredChars = list.size();
        if (buffer == nullptr || bufferChars < list.size()) {
            return Fail(system_error::kInsufficientBuffer);
        }
        list.copy(buffer, list.size());
        lastError = 0;
        return true;
    }

    bool GetNodeStatus(const DeviceElement& element) override {
        // The status call does not touch the last error when it fails.
        if (statusError != 0) {
            lastError = statusError;
        }
        return devices.at(element.instance).statusReadable;
    }

    std::wstring GetDriverInfPath(DeviceSetHandle, const DeviceElement& element) override {
        lastError = 0;
        return devices.at(element.instance).driverInf;
    }

    bool UninstallOemInf(const std::wstring& infName) override {
        uninstalled.push_back(infName);
        if (uninstallError != 0) {
            return Fail(uninstallError);
        }
        lastError = 0;
        return true;
    }

    RollbackOutcome RollbackDriver(DeviceSetHandle, const DeviceElement&,
                                   bool& needReboot) override {
        ++rollbacks;
        needReboot = rollbackNeedsReboot;
        lastError = rollbackError;
        return rollbackOutcome;
    }

    bool UpdateDriver(const std::wstring& hardwareId, const std::wstring& infPath,
                      bool& needReboot) override {
        updatedHardwareId = hardwareId;
        updatedInf = infPath;
        needReboot = updateSucceeds && updateNeedsReboot;
        lastError = updateError;
        return updateSucceeds;
    }

    std::uint32_t LastError() const override { return lastError; }

    /// Sets built and not yet destroyed.
    int OpenSets() const { return setsBuilt - setsDestroyed; }

private:
    const std::vector<std::uint32_t>& Set(DeviceSetHandle set) const {
        return sets.at(reinterpret_cast<std::uintptr_t>(set) - 1);
    }
    bool Fail(std::uint32_t error) {
        lastError = error;
        return false;
    }

    std::vector<std::vector<std::uint32_t>> sets;
    std::uint32_t lastError = 0;
};
