#pragma once

#include <wx/string.h>

/// The name under which the first instance serves "raise" requests: "62540" on Windows (a DDE
/// service); a Unix socket of this user elsewhere, so that users do not reach each other.
wxString RaiseServiceName();
