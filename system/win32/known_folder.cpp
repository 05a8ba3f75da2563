/*
 * Maps the program's own folder id to the shell's and asks SHGetKnownFolderPath where that folder
 * is for the current user. A lookup that fails gives an empty string, so callers must test for it
 * before they append to the result.
 */
#include "system/known_folder.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include "system/win32/unique_handle.h"

std::wstring GetKnownFolder(SystemDirectory id) {
    KNOWNFOLDERID folder = GUID_NULL;
    switch (id) {
    case SystemDirectory::ProgramFiles:
        folder = FOLDERID_ProgramFiles;
        break;
    case SystemDirectory::UserProgramFiles:
        folder = FOLDERID_UserProgramFiles;
        break;
    case SystemDirectory::LocalAppData:
        folder = FOLDERID_LocalAppData;
        break;
    case SystemDirectory::RoamingAppData:
        folder = FOLDERID_RoamingAppData;
        break;
    case SystemDirectory::ProgramData:
        folder = FOLDERID_ProgramData;
        break;
    case SystemDirectory::Desktop:
        folder = FOLDERID_Desktop;
        break;
    case SystemDirectory::Programs:
        folder = FOLDERID_Programs;
        break;
    case SystemDirectory::Startup:
        folder = FOLDERID_Startup;
        break;
    // An id without a case keeps GUID_NULL, which names no known folder, so the lookup fails.
    default:
        break;
    }
    // The buffer must be freed whatever the call reports.
    win32::UniqueCoTaskString path;
    if (FAILED(SHGetKnownFolderPath(folder, 0, nullptr, path.Put())) || !path) {
        return {};
    }
    return path.Get();
}
