#pragma once

#include <wx/string.h>

/// The name under which the first instance serves "raise" requests: "62540" on Windows (a DDE
/// service). Elsewhere the path of a Unix-domain socket in a folder that only this user can
/// reach, so that no other local user can send or receive requests; empty when no such folder
/// can be had (the program then neither serves nor sends).
wxString RaiseServiceName();
