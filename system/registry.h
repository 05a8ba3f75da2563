#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

/// Registry roots. Any number other than those below means CurrentUser.
enum class RegistryRoot : int {
    CurrentUser = 0,
    LocalMachine = 1,
    ClassesRoot = 2,
};

/// The type of a queried value.
enum class RegistryValueKind : int {
    None = 0,        ///< any type not listed
    String = 1,      ///< plain or expandable string
    Binary = 2,      ///< raw bytes
    Number = 3,      ///< 32-bit number (either byte order)
    LargeNumber = 4, ///< 64-bit number
};

/// One registry key, opened on first use and closed when the object goes. Every operation
/// reports failure through its result and never throws. Movable, not copyable.
class RegistryKey {
public:
    /// The key root\parts[0]\parts[1]\...; view64 selects the 64-bit registry view. Does not
    /// touch the registry.
    RegistryKey(const std::vector<std::wstring>& parts, RegistryRoot keyRoot, bool useView64);
    ~RegistryKey();
    RegistryKey(RegistryKey&&) noexcept;
    RegistryKey& operator=(RegistryKey&&) noexcept;
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    /// Opens the key (write: creating it when missing). An open handle is reused when it
    /// already allows what is asked. Returns whether the key is open.
    bool Open(bool write);
    /// Queries a value of the open key: kind and size (bytes) always, the data when buffer is
    /// not null (size gives its capacity on entry). True on success.
    bool QueryValue(const std::wstring& name, RegistryValueKind& kind, void* buffer,
                    std::uint32_t& size);
    /// The string value name (unexpanded), or defaultValue when the key or value is missing or
    /// is not a string.
    std::wstring ReadString(const std::wstring& name, const std::wstring& defaultValue = {});
    /// Deletes the value name; opens the key for writing first (creating it when missing).
    bool DeleteValue(const std::wstring& name);
    /// Deletes the key with everything below it (independent of the view64 flag). Refuses a
    /// path that is empty or has an empty part, which would name a key above the intended one.
    bool DeleteTree();

    /// Which hive the key lives in (HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT).
    RegistryRoot GetRoot() const { return root; }
    /// The key's path below its hive, parts joined by backslashes.
    const std::wstring& GetSubkey() const { return subkey; }
    /// Whether the 64-bit view is used.
    bool IsView64() const { return view64; }

private:
    struct Handle;
    struct HandleDeleter {
        void operator()(Handle* handle) const;
    };

    RegistryRoot root;
    std::wstring subkey;
    bool view64;
    std::unique_ptr<Handle, HandleDeleter> handle;
};

/// The product's own key: CurrentUser\SOFTWARE[\registry]\systemName. registry is the
/// configuration value "Registry" when that key is present.
RegistryKey ProductKey(const std::wstring& systemName, const std::optional<std::wstring>& registry,
                       bool x64);
/// The product's entry in the list of installed programs (per user).
RegistryKey UninstallEntryKey(const std::wstring& systemName, bool x64);
/// The per-user autostart list; the product's value is named after its system name.
RegistryKey AutostartKey();
/// LocalMachine\SOFTWARE\Microsoft\Windows\CurrentVersion.
RegistryKey CurrentVersionKey(bool x64);
/// The machine's program-files folder ("ProgramFilesDir"), or "" when it cannot be read.
std::wstring ReadProgramFilesDir(bool view64);
