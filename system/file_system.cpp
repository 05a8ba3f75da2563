/*
 * Maps folder ids to paths through tables of closures that the constructors fill and the getters
 * run on the first request. Some product closures call GetSystemDirectory in turn, so one product
 * lookup can fill both caches. The getters change the caches without a lock, so one object must
 * not be used from several threads at once.
 */
#include "system/file_system.h"

#include "system/registry.h"

namespace {

// base joined with name, or empty when base is: a bare name would be relative to the current
// folder.
Directory JoinOnBase(const Directory& base, const std::wstring& name) {
    return base.Empty() ? Directory() : base.Join(name);
}

} // namespace

SystemFileSystem::SystemFileSystem() {
    for (int id = 0; id <= static_cast<int>(SystemDirectory::Startup); ++id) {
        const auto folder = static_cast<SystemDirectory>(id);
        resolvers[folder] = [folder] { return Directory(GetKnownFolder(folder)); };
    }
    // The loop above stops before Temp, which GetKnownFolder does not know.
    resolvers[SystemDirectory::Temp] = [this] {
        return JoinOnBase(GetSystemDirectory(SystemDirectory::LocalAppData), L"Temp");
    };
}

SystemFileSystem::~SystemFileSystem() = default;

Directory SystemFileSystem::GetSystemDirectory(SystemDirectory id) {
    if (const auto found = cache.find(id); found != cache.end()) {
        return found->second;
    }
    Directory resolved = resolvers[id]();
    return cache.insert_or_assign(id, std::move(resolved)).first->second;
}

FileSystem::FileSystem(std::wstring name, bool x64) : systemName(std::move(name)) {
    // x64 is fixed here, but elevated is read through this at each run, which lets SetElevated
    // rerun the same closure for the new state.
    productResolvers[ProductDirectory::Install] = [this, x64] {
        const Directory base = elevated ? Directory(ReadProgramFilesDir(x64))
                                        : GetSystemDirectory(SystemDirectory::UserProgramFiles);
        return JoinOnBase(base, this->systemName);
    };
    productResolvers[ProductDirectory::StartMenu] = [this] {
        return GetSystemDirectory(SystemDirectory::Programs);
    };
    // Needs an entry of its own: GetProductDirectory calls what the map holds, and an empty
    // std::function would throw.
    productResolvers[ProductDirectory::Reserved] = [] { return Directory(); };
    productResolvers[ProductDirectory::Temp] = [this] {
        return JoinOnBase(GetSystemDirectory(SystemDirectory::Temp), this->systemName);
    };
    productResolvers[ProductDirectory::SharedData] = [this] {
        return JoinOnBase(GetSystemDirectory(SystemDirectory::ProgramData), this->systemName);
    };
}

FileSystem::~FileSystem() = default;

Directory FileSystem::GetProductDirectory(ProductDirectory id) {
    if (const auto found = productCache.find(id); found != productCache.end()) {
        return found->second;
    }
    Directory resolved = productResolvers[id]();
    return productCache.insert_or_assign(id, std::move(resolved)).first->second;
}

Directory FileSystem::GetInstallDirectory() {
    return GetProductDirectory(ProductDirectory::Install);
}

void FileSystem::SetElevated(bool value) {
    if (value == elevated) {
        return;
    }
    elevated = value;
    // Only the install folder depends on elevated. If it is not cached yet, its first request will
    // read the new value anyway.
    if (productCache.contains(ProductDirectory::Install)) {
        productCache[ProductDirectory::Install] = productResolvers[ProductDirectory::Install]();
    }
}
