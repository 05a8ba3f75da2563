/*
 * Turns arguments into options and options back into one command line. ParseCommandLine takes
 * --name or /name, with the value after = or in the next plain argument. SerializeOptions writes
 * /key=value items in the form that parser reads, each passed through QuoteArgument to survive
 * splitting.
 */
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
    // A plain argument goes to the waiting option, even when empty. Otherwise its position is the
    // key: in "prog /a=1 file", file is stored under "2".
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
        // Only the first = separates, so "/a=b=c" stores "b=c" under a.
        const std::size_t equals = name.find(L'=');
        const std::wstring key = name.substr(0, equals);
        const std::wstring value = equals == std::wstring::npos ? L"" : name.substr(equals + 1);
        if (key.empty()) {
            plainValue(value, i);
            continue;
        }
        // A new option ends the wait of the previous one: "/a /b x" stores a as empty and b as x.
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

ConfigDictionary ParseProgramArguments(const std::vector<std::wstring>& arguments) {
    // An empty stand-in for the path keeps the indexes of the positional arguments.
    std::vector<std::wstring> parsed = arguments;
    if (!parsed.empty()) {
        // plainValue drops the empty text, so no option "0" appears, and a path starting with / is
        // not read as an option.
        parsed[0].clear();
    }
    ConfigDictionary options;
    ParseCommandLine(parsed, options);
    return options;
}

std::wstring QuoteArgument(const std::wstring& argument) {
    // An empty argument needs quotes too, or it would vanish when the line is split.
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) {
        return argument;
    }
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            // Held back until the next character is known: one backslash before a quote becomes
            // three, two for itself and one escaping the quote.
            ++backslashes;
            continue;
        }
        // Backslashes count only before a quote: there each stands for half of a pair.
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    // The closing quote follows, so trailing backslashes are doubled to keep it from being
    // escaped.
    quoted.append(backslashes * 2, L'\\');
    quoted += L'"';
    return quoted;
}

std::wstring SerializeOptions(const Config& config, const std::vector<std::wstring>& excludedKeys) {
    std::wstring result;
    for (const auto& [key, value] : config.All()) {
        if (std::find(excludedKeys.begin(), excludedKeys.end(), key) != excludedKeys.end()) {
            continue;
        }
        std::wstring option = L"/" + key;
        if (!value.empty()) {
            option += L'=';
            option += value;
        }
        result += QuoteArgument(option);
        result += L' ';
    }
    if (!result.empty()) {
        result.pop_back();
    }
    return result;
}
