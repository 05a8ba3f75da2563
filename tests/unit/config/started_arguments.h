#pragma once

#include <string>
#include <vector>

/// The arguments a program started with parameters (one command-line text, as an elevated
/// restart passes them) receives after its path: natively through the real launch path into a
/// recording script, on Windows as CommandLineToArgvW splits its command line.
std::vector<std::wstring> StartedArguments(const std::wstring& parameters);
