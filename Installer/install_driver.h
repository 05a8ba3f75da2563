#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Installer/device_api.h"

/// One request of the starting process: which driver package to install for which device.
struct SetupRequest {
    /// Folder with the unpacked driver package; searched with its sub-folders.
    std::wstring tempDir;
    /// Hardware ID of the device to update, passed to the update call as received.
    std::wstring hardwareId;
    /// Path of the INF file; required in a request but unused (the INF is found by digest).
    std::wstring infPath;
    /// Expected SHA-1 digest of the INF file, 40 hexadecimal digits in either case.
    std::wstring infSha1;
    /// Remove or roll back the device's current driver before installing.
    bool rollback = false;
};

/// Result codes of an installation (the errorCode of SetupResult).
enum class ResultCode : std::int32_t {
    Success = 0,
    InfNotFound = 100,
    UpdateFailed = 102,
    DeviceNotFound = 103,
    RollbackNeedsReboot = 104,
    RollbackFailed = 105,
    DeviceNotPresent = 106,
};

/// Outcome of an installation, sent back in the report.
struct SetupResult {
    /// The system's error code when the installation stopped; 0 when nothing failed.
    std::int32_t systemErrorCode = 0;
    /// A ResultCode value.
    std::int32_t errorCode = 0;
    /// 1 when the driver was installed and the system asks for a restart, else 0.
    std::int32_t needRebootAfterDriversInstall = 0;
};

/// Finds the device carrying the hardware ID (letter case ignored) in the set: first among
/// the devices' hardware IDs, then among their compatible IDs.
std::optional<DeviceElement> FindDevice(IDeviceApi& api, DeviceSetHandle set,
                                        std::wstring_view hardwareId);

/// Finds the INF by its digest below tempDir and installs it for the device, removing or
/// rolling back the current driver first when asked.
SetupResult InstallDriver(IDeviceApi& api, const SetupRequest& request);

/// InstallDriver on this machine's devices.
SetupResult InstallDriver(const SetupRequest& request);
