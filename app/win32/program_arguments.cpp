/*
 * Splits the process's own wide command line; a failed split gives an empty vector.
 */
#include "app/program_arguments.h"

#include <windows.h>

#include <shellapi.h>

#include <memory>

std::vector<std::wstring> ProgramArguments(int /*argc*/, char** /*argv*/) {
    int count = 0;
    // The array and its strings are one block, so a single LocalFree releases both.
    const std::unique_ptr<LPWSTR, decltype(&LocalFree)> split(
        CommandLineToArgvW(GetCommandLineW(), &count), &LocalFree);
    std::vector<std::wstring> arguments;
    for (int i = 0; split && i < count; ++i) {
        const wchar_t* const argument = split.get()[i];
        arguments.emplace_back(argument != nullptr ? argument : L"");
    }
    return arguments;
}
