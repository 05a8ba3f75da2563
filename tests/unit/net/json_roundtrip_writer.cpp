// Prints JSON texts of strings with arbitrary characters for json_roundtrip.py, one per line:
// the hex of the UTF-8 JSON text [s,{s:s}], a blank, the hex of the UTF-8 of s. Its UTF-8
// encoder is its own on purpose: an oracle that shared the program's conversion would share
// its faults.

#include "net/json.h"
#include "net/utf8.h"

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

void AppendUtf8(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string Hex(const std::string& bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (const char c : bytes) {
        out += digits[static_cast<unsigned char>(c) >> 4];
        out += digits[static_cast<unsigned char>(c) & 0x0F];
    }
    return out;
}

// One code point from a mix that favours the characters the writer treats specially.
std::uint32_t RandomCodePoint(std::mt19937& random) {
    static const std::uint32_t special[] = {'"', '\\', '/', '\b', '\f', '\n', '\r', '\t', 0, 0x7F};
    switch (random() % 6) {
    case 0:
        return special[random() % std::size(special)];
    case 1:
        return random() % 0x20; // control characters
    case 2:
        return 0x20 + random() % 0x5F; // printable ASCII
    case 3:
        return 0x80 + random() % 0x780; // two-byte UTF-8
    case 4: {
        std::uint32_t c = 0x800 + random() % 0xF800;
        return c >= 0xD800 && c <= 0xDFFF ? 0xFFFD : c; // no lone surrogates
    }
    default:
        return 0x10000 + random() % 0x100000; // a surrogate pair in UTF-16
    }
}

} // namespace

int main() {
    std::vector<std::string> texts = {
        "",
        "a/b\"c",
        "\\\\",
        "\t\n\r\b\f",
        std::string("\0\x01\x1f", 3),
        "\xc3\xa9",
        "\xf0\x9f\x98\x80",
        "\xe2\x80\xa8\xe2\x80\xa9",
        "</script>",
    };
    std::mt19937 random(20261215);
    for (int i = 0; i < 300; ++i) {
        std::string text;
        const auto length = random() % 24;
        for (unsigned j = 0; j < length; ++j) {
            AppendUtf8(text, RandomCodePoint(random));
        }
        texts.push_back(text);
    }
    for (const auto& utf8 : texts) {
        const std::wstring text = wnet::from_utf8(utf8);
        const wnet::json::value document(wnet::json::array{text, wnet::json::object{{text, text}}});
        const std::string json = wnet::to_utf8(wnet::json::to_string(document));
        std::printf("%s %s\n", Hex(json).c_str(), Hex(wnet::to_utf8(text)).c_str());
    }
    return 0;
}
