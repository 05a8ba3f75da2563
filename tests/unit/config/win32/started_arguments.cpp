/*
 * Puts a quoted program path in front of the parameters and lets CommandLineToArgvW split the
 * line; no program is started.
 */
#include "unit/config/started_arguments.h"

#include <windows.h>

#include <shellapi.h>

#include <memory>

std::vector<std::wstring> StartedArguments(const std::wstring& parameters) {
    const std::wstring commandLine =
        L"\"C:\\Program Files\\Pellamor\\PellamorUninstaller.exe\" " + parameters;
    int count = 0;
    // The pointers and texts are one block, which LocalFree releases.
    const std::unique_ptr<LPWSTR, decltype(&LocalFree)> split(
        CommandLineToArgvW(commandLine.c_str(), &count), &LocalFree);
    std::vector<std::wstring> arguments;
    if (split && count > 1) {
        arguments.assign(split.get() + 1, split.get() + count);
    }
    return arguments;
}
