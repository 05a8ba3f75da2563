/*
 * Runs one installation as a chain of steps, each of which can end it with its own result code:
 * locate the INF, find the device, check its node, optionally remove or roll back the current
 * driver, then update. The device search reads ID lists through IDeviceApi in two passes over a
 * set. Error codes are kept only by the API object, so LastError has to be read before another
 * call replaces it.
 */
#include "Installer/install_driver.h"

#include <cwctype>
#include <vector>

#include "Installer/inf_search.h"

namespace {

/// Owns a device information set and frees it when the scope ends.
class DeviceSet {
public:
    // Keeps a reference, so the API object must outlive this one. Copying is deleted because two
    // owners would free the same handle twice.
    DeviceSet(IDeviceApi& owner, DeviceSetHandle set) : api(owner), handle(set) {}
    DeviceSet(const DeviceSet&) = delete;
    DeviceSet& operator=(const DeviceSet&) = delete;
    ~DeviceSet() { api.DestroyDeviceSet(handle); }

    DeviceSetHandle Get() const { return handle; }

private:
    IDeviceApi& api;
    DeviceSetHandle handle;
};

std::wstring ToLower(std::wstring_view text) {
    std::wstring lower(text);
    for (wchar_t& c : lower) {
        c = static_cast<wchar_t>(std::towlower(static_cast<std::wint_t>(c)));
    }
    return lower;
}

// Whether a list of NUL-ended strings (ended by an empty one or by the buffer's end) holds
// the wanted ID, compared in lower case.
bool ListHolds(const std::vector<wchar_t>& list, const std::wstring& wantedLower) {
    std::size_t start = 0;
    // For "A\0B\0\0", start goes 0, 2, 4 and the NUL at 4 ends the loop. The size checks also stop
    // a list that lacks its final NUL.
    while (start < list.size() && list[start] != L'\0') {
        std::size_t end = start;
        while (end < list.size() && list[end] != L'\0') {
            ++end;
        }
        if (ToLower(std::wstring_view(list.data() + start, end - start)) == wantedLower) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

// Ended means that the whole set was read without a match; Failed means that a property could not
// be read, so the absence of the device is not established.
enum class PassOutcome { Found, Ended, Failed };

PassOutcome SearchPass(IDeviceApi& api, DeviceSetHandle set, DeviceProperty property,
                       const std::wstring& wantedLower, DeviceElement& found) {
    for (std::uint32_t index = 0;; ++index) {
        DeviceElement element;
        if (!api.EnumDevice(set, index, element)) {
            return PassOutcome::Ended;
        }
        // The first call passes no buffer and is expected to fail with kInsufficientBuffer,
        // leaving the needed size in required.
        std::size_t required = 0;
        if (api.GetStringListProperty(set, element, property, nullptr, 0, required)) {
            continue; // an empty property: nothing to compare
        }
        const std::uint32_t error = api.LastError();
        if (error == system_error::kInvalidData) {
            continue; // the device has no such property
        }
        if (error != system_error::kInsufficientBuffer) {
            return PassOutcome::Failed;
        }
        std::vector<wchar_t> list(required, L'\0');
        if (!api.GetStringListProperty(set, element, property, list.data(), list.size(),
                                       required)) {
            return PassOutcome::Failed;
        }
        if (ListHolds(list, wantedLower)) {
            found = element;
            return PassOutcome::Found;
        }
    }
}

// The restart flag stays 0 in a failure result, even for RollbackNeedsReboot, where the code
// itself carries that news.
SetupResult Failure(ResultCode code, std::uint32_t systemError) {
    SetupResult result;
    result.errorCode = static_cast<std::int32_t>(code);
    result.systemErrorCode = static_cast<std::int32_t>(systemError);
    return result;
}

} // namespace

std::optional<DeviceElement> FindDevice(IDeviceApi& api, DeviceSetHandle set,
                                        std::wstring_view hardwareId) {
    const std::wstring wanted = ToLower(hardwareId);
    DeviceElement element;
    const PassOutcome first = SearchPass(api, set, DeviceProperty::HardwareIds, wanted, element);
    if (first == PassOutcome::Found) {
        return element;
    }
    // A broken first pass ends the search: a compatible ID match must not stand in for a hardware
    // ID match that may have been missed.
    if (first == PassOutcome::Failed) {
        return std::nullopt;
    }
    if (SearchPass(api, set, DeviceProperty::CompatibleIds, wanted, element) ==
        PassOutcome::Found) {
        return element;
    }
    return std::nullopt;
}

SetupResult InstallDriver(IDeviceApi& api, const SetupRequest& request) {
    const std::wstring inf = FindInfByDigest(request.tempDir, request.infSha1);
    if (inf.empty()) {
        return Failure(ResultCode::InfNotFound, 0);
    }

    // Stays alive to the end of the function, because the element found is used with this set in
    // the later driver calls.
    DeviceSet present(api, api.GetClassDevs(true));
    const std::optional<DeviceElement> device = FindDevice(api, present.Get(), request.hardwareId);
    if (!device) {
        // Known but unplugged, or unknown altogether.
        DeviceSet all(api, api.GetClassDevs(false));
        const bool known = FindDevice(api, all.Get(), request.hardwareId).has_value();
        // The error code is read while the second set still exists; its destructor runs after the
        // result is built.
        return Failure(known ? ResultCode::DeviceNotPresent : ResultCode::DeviceNotFound,
                       api.LastError());
    }

    if (!api.GetNodeStatus(*device)) {
        return Failure(ResultCode::DeviceNotPresent, api.LastError());
    }

    if (request.rollback) {
        const std::wstring current = api.GetDriverInfPath(present.Get(), *device);
        // kFileNotFound means there is no package to delete, so the installation goes on. With any
        // other error the rollback is tried.
        if (!api.UninstallOemInf(current) && api.LastError() != system_error::kFileNotFound) {
            // The package cannot be deleted (a driver that comes with the system, say):
            // go back to the device's previous driver instead.
            bool needReboot = false;
            const RollbackOutcome rollback = api.RollbackDriver(present.Get(), *device, needReboot);
            if (rollback != RollbackOutcome::RolledBack) {
                return Failure(ResultCode::RollbackFailed, api.LastError());
            }
            // A pending restart stops here, before UpdateDriver is called, so the new driver is
            // not installed in this run.
            if (needReboot) {
                return Failure(ResultCode::RollbackNeedsReboot, api.LastError());
            }
        }
    }

    bool needReboot = false;
    if (!api.UpdateDriver(request.hardwareId, inf, needReboot)) {
        return Failure(ResultCode::UpdateFailed, api.LastError());
    }
    SetupResult result;
    // A restart request does not make the installation a failure: errorCode stays 0.
    result.needRebootAfterDriversInstall = needReboot ? 1 : 0;
    return result;
}

SetupResult InstallDriver(const SetupRequest& request) {
    const std::unique_ptr<IDeviceApi> api = CreateSystemDeviceApi();
    return InstallDriver(*api, request);
}
