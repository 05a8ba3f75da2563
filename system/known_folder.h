#pragma once

#include <string>

/// The system folders the program knows by number. Temp is derived (LocalAppData + "Temp").
enum class SystemDirectory : int {
    ProgramFiles = 0,
    UserProgramFiles = 1,
    LocalAppData = 2,
    RoamingAppData = 3,
    ProgramData = 4,
    Desktop = 5,
    Programs = 6, ///< the start menu's programs folder
    Startup = 7,
    Temp = 8,
};

/// The path of a known folder, or "" when the system does not give it. Only ids 0..7 name
/// known folders; any other id fails.
std::wstring GetKnownFolder(SystemDirectory id);
