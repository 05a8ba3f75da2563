// Stand-in for the system's device calls: the machine's PCI and USB devices from sysfs under
// the hardware and compatible IDs Windows gives such devices. Every device counts as present;
// the driver calls fail with kNotSupported.
#include "Installer/device_api.h"
#include "Installer/posix/owners.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <vector>

#include "Installer/text.h"

namespace {

// The IDs of one device, in the order in which GetStringListProperty lists them. An element's
// index is the position in the DeviceList.
struct Device {
    std::vector<std::string> hardwareIds;
    std::vector<std::string> compatibleIds;
};

using DeviceList = std::vector<Device>;

// A sysfs attribute such as "0x8086\n" as a number; false when missing or not a number.
bool ReadNumber(const std::string& path, unsigned long& value) {
    std::ifstream file(path);
    std::string text;
    // Extraction stops at white space, which drops the trailing newline. When nothing can be read,
    // value is left untouched, and callers rely on that for their zero defaults.
    if (!(file >> text)) {
        return false;
    }
    char* end = nullptr;
    // Base 16 accepts the text with or without "0x", so "0x8086" and "8086" both give 0x8086. The
    // end check rejects text with a tail that is not hexadecimal.
    value = std::strtoul(text.c_str(), &end, 16);
    return end != text.c_str() && *end == '\0';
}

std::string Hex(unsigned long value, int digits) {
    // The digit count is a minimum: 0x3 with 4 digits becomes "0003", while a longer value is not
    // cut to the width. The buffer size bounds the text in any case.
    char text[16];
    std::snprintf(text, sizeof text, "%0*lX", digits, value);
    return text;
}

std::vector<std::string> SortedEntries(const std::string& folder) {
    std::vector<std::string> names;
    if (const UniqueDir dir(opendir(folder.c_str())); dir.Valid()) {
        while (const dirent* entry = readdir(dir.Get())) {
            // Skips hidden names along with "." and "..". A folder that cannot be opened yields an
            // empty list, so a machine without that bus simply adds no devices.
            if (entry->d_name[0] != '.') {
                names.emplace_back(entry->d_name);
            }
        }
    }
    // readdir promises no order; sorting gives devices the same order, and so the same indexes, as
    // long as the entries stay the same.
    std::sort(names.begin(), names.end());
    return names;
}

void AddPciDevices(DeviceList& devices) {
    const std::string root = "/sys/bus/pci/devices/";
    for (const std::string& name : SortedEntries(root)) {
        const std::string dir = root + name + "/";
        unsigned long vendor = 0, device = 0, subVendor = 0, subDevice = 0, revision = 0,
                      classCode = 0;
        if (!ReadNumber(dir + "vendor", vendor) || !ReadNumber(dir + "device", device)) {
            continue;
        }
        // These attributes are optional: the results are ignored and a missing file leaves 0,
        // which still appears in the IDs, for example as "&REV_00".
        ReadNumber(dir + "subsystem_vendor", subVendor);
        ReadNumber(dir + "subsystem_device", subDevice);
        ReadNumber(dir + "revision", revision);
        ReadNumber(dir + "class", classCode);
        const std::string ven = "PCI\\VEN_" + Hex(vendor, 4);
        const std::string venDev = ven + "&DEV_" + Hex(device, 4);
        // The subsystem device comes before the vendor: device 0x1234 of vendor 0x8086 gives
        // "&SUBSYS_12348086".
        const std::string subsys = "&SUBSYS_" + Hex(subDevice, 4) + Hex(subVendor, 4);
        const std::string rev = "&REV_" + Hex(revision, 2);
        const std::string cc6 = "CC_" + Hex(classCode, 6);
        // Dropping the low byte leaves class and subclass: 0x030000 becomes 0x0300, hence
        // "CC_0300".
        const std::string cc4 = "CC_" + Hex(classCode >> 8, 4);
        // The first inner list holds the hardware IDs, the second the compatible IDs, each from
        // the most specific to the most general. FindDevice goes through the hardware IDs of all
        // devices before it looks at a compatible one.
        devices.push_back(
            {{venDev + subsys + rev, venDev + subsys, venDev + "&" + cc6, venDev + "&" + cc4},
             {venDev + rev, venDev, ven + "&" + cc6, ven + "&" + cc4, ven, "PCI\\" + cc6,
              "PCI\\" + cc4}});
    }
}

void AddUsbDevices(DeviceList& devices) {
    const std::string root = "/sys/bus/usb/devices/";
    for (const std::string& name : SortedEntries(root)) {
        const std::string dir = root + name + "/";
        unsigned long vendor = 0, product = 0, release = 0, cls = 0, subClass = 0, protocol = 0;
        if (!ReadNumber(dir + "idVendor", vendor) || !ReadNumber(dir + "idProduct", product)) {
            continue; // an interface, not a device
        }
        ReadNumber(dir + "bcdDevice", release);
        ReadNumber(dir + "bDeviceClass", cls);
        ReadNumber(dir + "bDeviceSubClass", subClass);
        ReadNumber(dir + "bDeviceProtocol", protocol);
        const std::string id = "USB\\VID_" + Hex(vendor, 4) + "&PID_" + Hex(product, 4);
        // The mixed letter case does no harm to the search, because FindDevice lowers both sides
        // before comparing.
        const std::string classId = "USB\\Class_" + Hex(cls, 2);
        const std::string subClassId = classId + "&SubClass_" + Hex(subClass, 2);
        devices.push_back({{id + "&REV_" + Hex(release, 4), id},
                           {subClassId + "&Prot_" + Hex(protocol, 2), subClassId, classId}});
    }
}

class SysfsDeviceApi final : public IDeviceApi {
public:
    // Builds a fresh snapshot on each call and hands its ownership to the caller, who must return
    // it to DestroyDeviceSet. As the flag is ignored, the second set that InstallDriver asks for
    // is gathered from the same sources as the first.
    DeviceSetHandle GetClassDevs(bool /*presentOnly*/) override {
        auto devices = std::make_unique<DeviceList>();
        AddPciDevices(*devices);
        AddUsbDevices(*devices);
        lastError = 0;
        return devices.release();
    }

    // The cast restores the type that GetClassDevs allocated, which delete needs. A null handle is
    // harmless, since deleting null does nothing.
    void DestroyDeviceSet(DeviceSetHandle set) override { delete static_cast<DeviceList*>(set); }

    bool EnumDevice(DeviceSetHandle set, std::uint32_t index, DeviceElement& element) override {
        const auto* devices = static_cast<const DeviceList*>(set);
        if (devices == nullptr) {
            return Fail(system_error::kInvalidHandle);
        }
        if (index >= devices->size()) {
            return Fail(system_error::kNoMoreItems);
        }
        // The instance is the index plus one, so it is never 0 for an enumerated element, while a
        // default DeviceElement has 0.
        element = {index, index + 1};
        lastError = 0;
        return true;
    }

    bool GetStringListProperty(DeviceSetHandle set, const DeviceElement& element,
                               DeviceProperty property, wchar_t* buffer, std::size_t bufferChars,
                               std::size_t& requiredChars) override {
        const auto* devices = static_cast<const DeviceList*>(set);
        // Only the index is checked, so an element must be used with the set it came from; in
        // another set it could name a different device.
        if (devices == nullptr || element.index >= devices->size()) {
            return Fail(system_error::kInvalidHandle);
        }
        const Device& device = (*devices)[element.index];
        const auto& ids =
            property == DeviceProperty::HardwareIds ? device.hardwareIds : device.compatibleIds;
        if (ids.empty()) {
            return Fail(system_error::kInvalidData);
        }
        std::wstring list;
        for (const std::string& id : ids) {
            list += Utf8ToWide(id);
            list += L'\0';
        }
        // Second NUL in a row, the empty string that ends the list. The IDs "AB" and "C" take 3 +
        // 2 + 1 = 6 characters.
        list += L'\0';
        // Set before the size check, because the caller's first call passes no buffer and needs
        // this number from the failure.
        requiredChars = list.size();
        if (buffer == nullptr || bufferChars < list.size()) {
            return Fail(system_error::kInsufficientBuffer);
        }
        std::copy(list.begin(), list.end(), buffer);
        lastError = 0;
        return true;
    }

    bool GetNodeStatus(const DeviceElement& /*element*/) override { return true; }

    std::wstring GetDriverInfPath(DeviceSetHandle /*set*/,
                                  const DeviceElement& /*element*/) override {
        lastError = system_error::kFileNotFound;
        return {};
    }

    bool UninstallOemInf(const std::wstring& /*infName*/) override {
        // With a rollback requested, this code is not the kFileNotFound that InstallDriver
        // tolerates, so it goes on to RollbackDriver, gets Unavailable and reports RollbackFailed.
        return Fail(system_error::kNotSupported);
    }

    RollbackOutcome RollbackDriver(DeviceSetHandle /*set*/, const DeviceElement& /*element*/,
                                   bool& needReboot) override {
        needReboot = false;
        lastError = system_error::kNotSupported;
        return RollbackOutcome::Unavailable;
    }

    bool UpdateDriver(const std::wstring& /*hardwareId*/, const std::wstring& /*infPath*/,
                      bool& needReboot) override {
        needReboot = false;
        // InstallDriver therefore ends in UpdateFailed with system error 50 once it gets this far.
        return Fail(system_error::kNotSupported);
    }

    std::uint32_t LastError() const override { return lastError; }

private:
    // Records the code and returns false, so that a failing call can do both in one return
    // statement.
    bool Fail(std::uint32_t error) {
        lastError = error;
        return false;
    }

    // One value shared by all calls on this object; successful enumeration and property reads
    // reset it to 0, whereas GetNodeStatus leaves it alone.
    std::uint32_t lastError = 0;
};

} // namespace

std::unique_ptr<IDeviceApi> CreateSystemDeviceApi() {
    return std::make_unique<SysfsDeviceApi>();
}
