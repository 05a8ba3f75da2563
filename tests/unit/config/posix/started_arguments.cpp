/*
 * Learns what a started program receives by starting one: a shell script in a sandbox records its
 * arguments in a file, which is then read back and cut at the NULs. An argument can hold blanks,
 * quotes and line breaks but no NUL, so the cuts fall only between arguments, and empty ones are
 * kept.
 */
#include "unit/config/started_arguments.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/system/sandbox.h"
#include "system/process.h"
#include "system/text.h"

std::vector<std::wstring> StartedArguments(const std::wstring& parameters) {
    const testing_support::Sandbox sandbox;
    const std::wstring script = sandbox.Path(L"record");
    // Writes each argument followed by a NUL next to itself.
    testing_support::WriteTextFile(
        script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$0.out\"\n");
    std::filesystem::permissions(testing_support::ToFsPath(script),
                                 std::filesystem::perms::owner_all);
    std::vector<std::wstring> arguments;
    // A failed start gives an empty list, the same result as a start without arguments.
    if (!ShellRun(script, parameters, L"", false, true, false)) {
        return arguments;
    }
    std::ifstream in(testing_support::ToFsPath(script + L".out"), std::ios::binary);
    const std::string recorded((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    for (std::size_t start = 0; start < recorded.size();) {
        const std::size_t end = recorded.find('\0', start);
        arguments.push_back(FromUtf8(recorded.substr(start, end - start)));
        start = end + 1;
    }
    return arguments;
}
