#pragma once

#include <string>
#include <vector>

/// The program's command line as wide strings, element 0 its path: natively main's arguments
/// read as UTF-8; on Windows the process's own command line split by CommandLineToArgvW (main's
/// arguments there are in the ANSI code page, which loses characters), so that the elevated
/// restart's quoting reads back exactly.
std::vector<std::wstring> ProgramArguments(int argc, char** argv);
