/*
 * Implements IDeviceApi on the Windows SetupAPI, configuration manager and newdev functions. A
 * DeviceElement keeps just an index and a device instance, so methods that need the set's own
 * record fetch it again through Element; an element must therefore be used with the set it was
 * enumerated from. LastError reads the calling thread's last error, so it has to be called right
 * after the method that failed, before another Windows call replaces it.
 */
#include "Installer/device_api.h"

#include <windows.h>

#include <cfgmgr32.h>
#include <newdev.h>
#include <setupapi.h>

#include <vector>

#include "Installer/win32/owners.h"

namespace {

// DiRollbackDriver is looked up at run time: import libraries do not all carry it.
using RollbackFunction = BOOL(WINAPI*)(HDEVINFO, PSP_DEVINFO_DATA, HWND, DWORD, PBOOL);
constexpr DWORD kRollbackNoUi = 0x00000001; // ROLLBACK_FLAG_NO_UI

class SetupApiDevices final : public IDeviceApi {
public:
    DeviceSetHandle GetClassDevs(bool presentOnly) override {
        const DWORD flags = DIGCF_ALLCLASSES | (presentOnly ? DIGCF_PRESENT : 0);
        // With DIGCF_ALLCLASSES no class filter applies. Failure comes back as
        // INVALID_HANDLE_VALUE, not null.
        return SetupDiGetClassDevsW(nullptr, nullptr, nullptr, flags);
    }

    void DestroyDeviceSet(DeviceSetHandle set) override {
        // Lets the result of a failed GetClassDevs be passed in without a check.
        if (set != INVALID_HANDLE_VALUE) {
            SetupDiDestroyDeviceInfoList(set);
        }
    }

    bool EnumDevice(DeviceSetHandle set, std::uint32_t index, DeviceElement& element) override {
        SP_DEVINFO_DATA data{};
        // SetupAPI identifies the structure by its size and refuses the call if it is not set.
        data.cbSize = sizeof data;
        // Also fails once index is past the last device, so a caller can count up from 0 until it
        // gets false.
        if (!SetupDiEnumDeviceInfo(set, index, &data)) {
            return false;
        }
        element = {index, data.DevInst};
        return true;
    }

    bool GetStringListProperty(DeviceSetHandle set, const DeviceElement& element,
                               DeviceProperty property, wchar_t* buffer, std::size_t bufferChars,
                               std::size_t& requiredChars) override {
        SP_DEVINFO_DATA data{};
        if (!Element(set, element, data)) {
            return false;
        }
        const DWORD which =
            property == DeviceProperty::HardwareIds ? SPDRP_HARDWAREID : SPDRP_COMPATIBLEIDS;
        DWORD requiredBytes = 0;
        // SetupAPI counts in bytes, the interface in characters. A buffer that is too small makes
        // the call fail but still yields the size needed, so requiredChars is filled in before the
        // result is returned.
        const BOOL ok = SetupDiGetDeviceRegistryPropertyW(
            set, &data, which, nullptr, reinterpret_cast<PBYTE>(buffer),
            static_cast<DWORD>(bufferChars * sizeof(wchar_t)), &requiredBytes);
        // Rounds up, so that 7 bytes ask for 4 two-byte characters.
        requiredChars = (requiredBytes + sizeof(wchar_t) - 1) / sizeof(wchar_t);
        return ok != FALSE;
    }

    bool GetNodeStatus(const DeviceElement& element) override {
        ULONG status = 0;
        ULONG problem = 0;
        // Only the success of the query counts; status and problem are required outputs that are
        // dropped. A present device with a problem code still gives true.
        return CM_Get_DevNode_Status(&status, &problem, element.instance, 0) == CR_SUCCESS;
    }

    std::wstring GetDriverInfPath(DeviceSetHandle set, const DeviceElement& element) override {
        SP_DEVINFO_DATA data{};
        if (!Element(set, element, data)) {
            return {};
        }
        // SetupDiOpenDevRegKey reports failure as INVALID_HANDLE_VALUE, so its result goes through
        // ValidOrNull before UniqueKey takes it. DIREG_DRV selects the device's driver key.
        const UniqueKey key(ValidOrNull(
            SetupDiOpenDevRegKey(set, &data, DICS_FLAG_GLOBAL, 0, DIREG_DRV, KEY_QUERY_VALUE)));
        if (!key.Valid()) {
            return {};
        }
        DWORD type = 0;
        DWORD size = 0;
        // With a null buffer the call returns only type and size.
        if (RegQueryValueExW(key.Get(), L"InfPath", nullptr, &type, nullptr, &size) !=
                ERROR_SUCCESS ||
            type != REG_SZ) {
            return {};
        }
        // Registry strings may lack their NUL. For 20 bytes this makes 11 two-byte elements but
        // offers only 20 bytes to the second query, so the last element stays zero.
        std::vector<wchar_t> value(size / sizeof(wchar_t) + 1, L'\0');
        size = static_cast<DWORD>((value.size() - 1) * sizeof(wchar_t));
        // If the value has grown since its size was read, this call fails and the result is empty.
        if (RegQueryValueExW(key.Get(), L"InfPath", nullptr, &type,
                             reinterpret_cast<LPBYTE>(value.data()), &size) != ERROR_SUCCESS) {
            return {};
        }
        return value.data(); // up to the first NUL; the extra element guarantees one
    }

    bool UninstallOemInf(const std::wstring& infName) override {
        // SUOI_FORCEDELETE removes the package even if devices still use it.
        return SetupUninstallOEMInfW(infName.c_str(), SUOI_FORCEDELETE, nullptr) != FALSE;
    }

    RollbackOutcome RollbackDriver(DeviceSetHandle set, const DeviceElement& element,
                                   bool& needReboot) override {
        needReboot = false;
        // GetModuleHandleW finds only a DLL already loaded in the process and adds no reference,
        // so there is nothing to free.
        const HMODULE newdev = GetModuleHandleW(L"newdev.dll");
        const FARPROC found =
            newdev != nullptr ? GetProcAddress(newdev, "DiRollbackDriver") : nullptr;
        // Unavailable means that no rollback could be tried, as opposed to Failed below.
        if (found == nullptr) {
            return RollbackOutcome::Unavailable;
        }
        const auto rollback =
            reinterpret_cast<RollbackFunction>(reinterpret_cast<void (*)()>(found));
        SP_DEVINFO_DATA data{};
        if (!Element(set, element, data)) {
            return RollbackOutcome::Failed;
        }
        BOOL reboot = FALSE;
        // No parent window is given, and the flag suppresses dialogs. needReboot stays false
        // unless the rollback succeeds.
        if (!rollback(set, &data, nullptr, kRollbackNoUi, &reboot)) {
            return RollbackOutcome::Failed;
        }
        needReboot = reboot != FALSE;
        return RollbackOutcome::RolledBack;
    }

    bool UpdateDriver(const std::wstring& hardwareId, const std::wstring& infPath,
                      bool& needReboot) override {
        BOOL reboot = FALSE;
        // Flags of 0 leave out INSTALLFLAG_FORCE, so Windows does not replace a better matching
        // driver that is already installed, and the call then fails.
        const BOOL ok = UpdateDriverForPlugAndPlayDevicesW(nullptr, hardwareId.c_str(),
                                                           infPath.c_str(), 0, &reboot);
        // A reboot request counts only when the update succeeded.
        needReboot = ok && reboot;
        return ok != FALSE;
    }

    std::uint32_t LastError() const override { return GetLastError(); }

private:
    // The set's element data for an element found earlier by its index.
    static bool Element(DeviceSetHandle set, const DeviceElement& element, SP_DEVINFO_DATA& data) {
        data = {};
        data.cbSize = sizeof data;
        // The index leads back to the same device only while the set's contents stay unchanged.
        return SetupDiEnumDeviceInfo(set, element.index, &data) != FALSE;
    }
};

} // namespace

// The object holds no data of its own; device sets obtained through it must still be released with
// DestroyDeviceSet.
std::unique_ptr<IDeviceApi> CreateSystemDeviceApi() {
    return std::make_unique<SetupApiDevices>();
}
