/*
 * Converts main's arguments from UTF-8 in order, so indexes match argv.
 */
#include "app/program_arguments.h"

#include "system/text.h"

std::vector<std::wstring> ProgramArguments(int argc, char** argv) {
    std::vector<std::wstring> arguments;
    for (int i = 0; i < argc; ++i) {
        arguments.push_back(FromUtf8(argv[i]));
    }
    return arguments;
}
