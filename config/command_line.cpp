#include "config/command_line.h"

#include <algorithm>

void ParseCommandLine(const std::vector<std::wstring>& arguments, Config& dictionary) {
    // The option that waits for its value from the next plain argument.
    bool hasPending = false;
    std::wstring pending;
    auto flush = [&] {
        if (hasPending) {
            dictionary.Set(pending, L"");
            hasPending = false;
        }
    };
    auto plainValue = [&](const std::wstring& value, std::size_t index) {
        if (hasPending) {
            dictionary.Set(pending, value);
            hasPending = false;
        } else if (!value.empty()) {
            dictionary.Set(std::to_wstring(index), value);
        }
    };

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::wstring& argument = arguments[i];
        std::wstring name;
        if (argument.starts_with(L"--")) {
            name = argument.substr(2);
        } else if (argument.starts_with(L"/")) {
            name = argument.substr(1);
        } else {
            plainValue(argument, i);
            continue;
        }
        if (name.empty()) {
            plainValue(argument, i);
            continue;
        }
        const std::size_t equals = name.find(L'=');
        const std::wstring key = name.substr(0, equals);
        const std::wstring value = equals == std::wstring::npos ? L"" : name.substr(equals + 1);
        if (key.empty()) {
            plainValue(value, i);
            continue;
        }
        flush();
        if (!value.empty()) {
            dictionary.Set(key, value);
        } else {
            pending = key;
            hasPending = true;
        }
    }
    flush();
}

std::wstring SerializeOptions(const Config& config, const std::vector<std::wstring>& excludedKeys) {
    std::wstring result;
    for (const auto& [key, value] : config.All()) {
        if (std::find(excludedKeys.begin(), excludedKeys.end(), key) != excludedKeys.end()) {
            continue;
        }
        result += L'/';
        result += key;
        if (!value.empty()) {
            result += L'=';
            result += value;
        }
        result += L' ';
    }
    if (!result.empty()) {
        result.pop_back();
    }
    return result;
}
