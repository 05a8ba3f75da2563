#include "app/program_arguments.h"

#include <windows.h>

#include <shellapi.h>

#include <memory>

std::vector<std::wstring> ProgramArguments(int /*argc*/, char** /*argv*/) {
    int count = 0;
    const std::unique_ptr<LPWSTR, decltype(&LocalFree)> split(
        CommandLineToArgvW(GetCommandLineW(), &count), &LocalFree);
    std::vector<std::wstring> arguments;
    if (split) {
        arguments.assign(split.get(), split.get() + count);
    }
    return arguments;
}
