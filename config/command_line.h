#pragma once

#include <string>
#include <vector>

#include "config/config.h"

/// Fills dictionary from the argument vector (element 0 is the program's path). Options start
/// with "/" or "--" and take their value after "=" or from the next plain argument; plain
/// arguments without a pending option are stored under their index ("0", "1", ...).
void ParseCommandLine(const std::vector<std::wstring>& arguments, Config& dictionary);

/// The options of a program's argument vector: element 0, the program's path, is never an
/// option (natively it starts with "/"); the rest as ParseCommandLine reads them, positional
/// arguments keeping their indexes. The one parse of a program's command line, from which every
/// part of the start-up takes its options.
ConfigDictionary ParseProgramArguments(const std::vector<std::wstring>& arguments);

/// argument written for a Windows command line so that CommandLineToArgvW (and the C runtime's
/// parser) reads it back unchanged: as it is when it is not empty and holds no blank, tab or
/// quote; otherwise in quotes, each quote preceded by a backslash and every run of backslashes
/// before a quote or the closing quote doubled.
std::wstring QuoteArgument(const std::wstring& argument);

/// Writes a configuration back as options: "/key=value" or "/key" for an empty value, each one
/// argument quoted by QuoteArgument, separated by one blank, in the map's iteration order,
/// leaving out excludedKeys. Split by Windows' rules and parsed again, the text gives the same
/// options.
std::wstring SerializeOptions(const Config& config, const std::vector<std::wstring>& excludedKeys);
