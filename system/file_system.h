#pragma once

#include <functional>
#include <map>
#include <string>

#include "system/directory.h"
#include "system/known_folder.h"

// <windows.h> maps this name to GetSystemDirectoryW; keep the member's name stable in every
// translation unit.
#undef GetSystemDirectory

/// The product's own folders. Id 2 is reserved and resolves to an empty path.
enum class ProductDirectory : int {
    Install = 0,   ///< elevated: registry program-files folder + SystemName; else per-user
    StartMenu = 1, ///< the start menu's programs folder itself
    Reserved = 2,
    Temp = 3,       ///< the user's temporary folder + SystemName
    SharedData = 4, ///< ProgramData + SystemName
};

/// Resolves system folders by id, lazily, remembering every answer (an empty one too, so a
/// failed lookup is not retried). A folder derived from a base that did not resolve is empty
/// too, never a relative path.
class SystemFileSystem {
public:
    /// Produces the folder of one id.
    using Resolver = std::function<Directory()>;

    SystemFileSystem();
    virtual ~SystemFileSystem();
    // The resolvers refer to this object.
    SystemFileSystem(const SystemFileSystem&) = delete;
    SystemFileSystem& operator=(const SystemFileSystem&) = delete;

    /// The cached folder of id, resolving and caching it on first use.
    Directory GetSystemDirectory(SystemDirectory id);

protected:
    /// One resolver per id, filled at construction.
    std::map<SystemDirectory, Resolver> resolvers;
    /// Folders resolved so far.
    std::map<SystemDirectory, Directory> cache;
};

/// Adds the product's folders, which depend on its system name, on elevation and on the x64
/// option (the registry view used to read the machine's program-files folder).
class FileSystem : public SystemFileSystem {
public:
    /// name is the system name that names the product's folders; x64 selects the 64-bit registry
    /// view for the machine's program-files folder.
    FileSystem(std::wstring name, bool x64);
    ~FileSystem() override;
    // The resolvers refer to this object.
    FileSystem(const FileSystem&) = delete;
    FileSystem& operator=(const FileSystem&) = delete;

    /// The cached product folder of id, resolving and caching it on first use.
    Directory GetProductDirectory(ProductDirectory id);
    /// The installation folder (ProductDirectory::Install).
    Directory GetInstallDirectory();
    /// Stores the elevation state; when it changes and the installation folder was already
    /// resolved, resolves it again.
    void SetElevated(bool value);
    /// The stored elevation state (false until SetElevated).
    bool IsElevated() const { return elevated; }
    /// The product's system name.
    const std::wstring& GetSystemName() const { return systemName; }

protected:
    /// One resolver per product id, filled at construction.
    std::map<ProductDirectory, Resolver> productResolvers;
    /// Product folders resolved so far.
    std::map<ProductDirectory, Directory> productCache;
    /// The product's system name.
    std::wstring systemName;
    /// Whether the program runs with administrator rights.
    bool elevated = false;
};
