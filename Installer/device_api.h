#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

/// A device information set of IDeviceApi; what it points to belongs to the implementation.
using DeviceSetHandle = void*;

/// One element of a device information set.
struct DeviceElement {
    /// Position in the set.
    std::uint32_t index = 0;
    /// The device node the element stands for.
    std::uint32_t instance = 0;
};

/// The string-list properties the device search reads.
enum class DeviceProperty { HardwareIds, CompatibleIds };

/// What a driver rollback did.
enum class RollbackOutcome { Unavailable, Failed, RolledBack };

/// System error codes the installation looks at (the values of the Windows error codes).
namespace system_error {
inline constexpr std::uint32_t kFileNotFound = 2;
inline constexpr std::uint32_t kInvalidHandle = 6;
inline constexpr std::uint32_t kInvalidData = 13;
inline constexpr std::uint32_t kNotSupported = 50;
inline constexpr std::uint32_t kInsufficientBuffer = 122;
inline constexpr std::uint32_t kNoMoreItems = 259;
} // namespace system_error

/// The device calls the driver installation makes. Each call reports failure through its
/// return value and leaves the error code for LastError, as the system's calls do.
class IDeviceApi {
public:
    virtual ~IDeviceApi() = default;

    /// Builds a set of the devices of all classes: only the present ones, or all known ones.
    virtual DeviceSetHandle GetClassDevs(bool presentOnly) = 0;
    /// Frees a set built by GetClassDevs (also one whose building failed).
    virtual void DestroyDeviceSet(DeviceSetHandle set) = 0;
    /// The element at index; false at the end of the set.
    virtual bool EnumDevice(DeviceSetHandle set, std::uint32_t index, DeviceElement& element) = 0;
    /// Reads a property as a list of NUL-ended strings, ended by an empty one, into buffer
    /// (bufferChars wide characters). requiredChars receives the size the list needs; with
    /// too small a buffer the call fails with kInsufficientBuffer, and a device without the
    /// property fails with kInvalidData.
    virtual bool GetStringListProperty(DeviceSetHandle set, const DeviceElement& element,
                                       DeviceProperty property, wchar_t* buffer,
                                       std::size_t bufferChars, std::size_t& requiredChars) = 0;
    /// Whether the status of the element's device node can be read.
    virtual bool GetNodeStatus(const DeviceElement& element) = 0;
    /// The "InfPath" value of the device's driver key, or empty.
    virtual std::wstring GetDriverInfPath(DeviceSetHandle set, const DeviceElement& element) = 0;
    /// Deletes an installed third-party INF, forcing it even while a device uses it.
    virtual bool UninstallOemInf(const std::wstring& infName) = 0;
    /// Rolls the device back to its previous driver without any window; needReboot tells
    /// whether the system asks for a restart.
    virtual RollbackOutcome RollbackDriver(DeviceSetHandle set, const DeviceElement& element,
                                           bool& needReboot) = 0;
    /// Installs the INF for the devices with the hardware ID (not forced).
    virtual bool UpdateDriver(const std::wstring& hardwareId, const std::wstring& infPath,
                              bool& needReboot) = 0;
    /// The error code the last failing call left.
    virtual std::uint32_t LastError() const = 0;
};

/// The device calls of this machine.
std::unique_ptr<IDeviceApi> CreateSystemDeviceApi();
