#pragma once

#include <string>
#include <vector>

#include "config/config.h"

/// Fills dictionary from the argument vector (element 0 is the program's path). Options start
/// with "/" or "--" and take their value after "=" or from the next plain argument; plain
/// arguments without a pending option are stored under their index ("0", "1", ...).
void ParseCommandLine(const std::vector<std::wstring>& arguments, Config& dictionary);

/// Writes a configuration back as options: "/key=value" or "/key" for an empty value, separated
/// by one blank, in the map's iteration order, leaving out excludedKeys. Values are not quoted.
std::wstring SerializeOptions(const Config& config, const std::vector<std::wstring>& excludedKeys);
