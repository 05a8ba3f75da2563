// Entry of PellamorUninstaller while the application object is being built: parses the
// command line as the program will and prints the resulting options.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/command_line.h"
#include "system/text.h"

int main(int argc, char** argv) {
    std::vector<std::wstring> arguments;
    for (int i = 0; i < argc; ++i) {
        arguments.push_back(FromUtf8(argv[i]));
    }
    ConfigDictionary options;
    ParseCommandLine(arguments, options);
    const ConfigMap all = options.All();
    std::vector<std::wstring> keys;
    for (const auto& entry : all) {
        keys.push_back(entry.first);
    }
    std::sort(keys.begin(), keys.end());
    for (const auto& key : keys) {
        std::printf("%s = \"%s\"\n", ToUtf8(key).c_str(), ToUtf8(all.at(key)).c_str());
    }
    std::printf("restart options: %s\n", ToUtf8(SerializeOptions(options, {L"0"})).c_str());
    return 0;
}
