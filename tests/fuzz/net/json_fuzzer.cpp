// JSON trees built from arbitrary bytes and written: no crash, and a written string reads back
// to the original text under the writer's escaping table.

#include "net/json.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

using wnet::json::value;

// Turns the input into choices through one cursor that moves forward only. The tree takes its
// bytes first and the separate string test gets what is left.
struct Reader {
    const std::uint8_t* data;
    std::size_t size;

    // Past the end it yields zeros, so building always finishes: a zero makes Value return an
    // empty value and Text an empty string.
    std::uint8_t Byte() {
        if (size == 0) {
            return 0;
        }
        --size;
        return *data++;
    }

    std::wstring Text() {
        std::wstring text;
        const std::size_t length = Byte() % 16;
        for (std::size_t i = 0; i < length; ++i) {
            // Units are not checked as UTF-16, so lone surrogates and embedded nulls reach the
            // writer too.
            text += static_cast<wchar_t>(Byte() | (Byte() << 8));
        }
        return text;
    }

    // Depth limits the recursion: at 0, objects and arrays still occur but stay empty. Above that,
    // each holds at most four entries.
    value Value(int depth) {
        switch (Byte() % 6) {
        case 0:
            return value();
        case 1:
            return Text();
        case 2: {
            wnet::json::object members;
            const int count = depth > 0 ? Byte() % 5 : 0;
            for (int i = 0; i < count; ++i) {
                // The key is read in its own statement because the order of evaluating call
                // arguments is unspecified; its bytes must come before the value's.
                std::wstring key = Text();
                members.emplace(std::move(key), Value(depth - 1));
            }
            return members;
        }
        case 3: {
            wnet::json::array elements;
            const int count = depth > 0 ? Byte() % 5 : 0;
            for (int i = 0; i < count; ++i) {
                elements.push_back(Value(depth - 1));
            }
            return elements;
        }
        case 4: {
            // Eight bytes, highest first, become the bit pattern of a double: 3F F0 and six zeros
            // give 1.0. NaN and the infinities can occur as well.
            std::uint64_t bits = 0;
            for (int i = 0; i < 8; ++i) {
                bits = bits << 8 | Byte();
            }
            double number = 0;
            std::memcpy(&number, &bits, sizeof(number));
            return number;
        }
        default:
            return (Byte() & 1) != 0;
        }
    }
};

// Undoes the writer's escaping of one string; false if the text is not a written string.
bool Unescape(const std::wstring& written, std::wstring& text) {
    // The length check keeps a lone quotation mark from counting as both the opening and the
    // closing one.
    if (written.size() < 2 || written.front() != L'"' || written.back() != L'"') {
        return false;
    }
    for (std::size_t i = 1; i + 1 < written.size(); ++i) {
        wchar_t c = written[i];
        if (c == L'"') {
            return false; // an unescaped quotation mark would end the string early
        }
        if (c == L'\\') {
            // The escaped character must come before the closing quotation mark. In the three
            // characters "\" the backslash is at 1 and 1 + 2 reaches the size, so the text is
            // refused.
            if (i + 2 >= written.size()) {
                return false;
            }
            switch (written[++i]) {
            case L'"':
            case L'\\':
            case L'/':
                c = written[i];
                break;
            case L'b':
                c = L'\b';
                break;
            case L'f':
                c = L'\f';
                break;
            case L'n':
                c = L'\n';
                break;
            case L'r':
                c = L'\r';
                break;
            case L't':
                c = L'\t';
                break;
            case L'u':
                // Only control characters are written this way: "\u00" and two hex digits.
                if (i + 5 >= written.size() || written.compare(i + 1, 2, L"00") != 0) {
                    return false;
                }
                c = static_cast<wchar_t>(std::stoi(written.substr(i + 3, 2), nullptr, 16));
                if (c >= 0x20) {
                    return false;
                }
                // Moves to the last digit; the loop's own increment then steps past it.
                i += 4;
                break;
            default:
                return false;
            }
        } else if (static_cast<std::uint32_t>(c) < 0x20) {
            return false; // a raw control character is not JSON
        }
        // Appends without clearing, so the caller passes an empty string.
        text += c;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader reader{data, size};
    const value tree = reader.Value(8);
    const std::wstring written = wnet::json::to_string(tree);
    if (written.empty()) {
        __builtin_trap();
    }
    // A copy must write the same text. Comparing the text also works for trees with NaN, which
    // never equals itself.
    const value copy = tree;
    if (wnet::json::to_string(copy) != written) {
        __builtin_trap();
    }
    // With the input used up this is the empty string, which must still be written as two
    // quotation marks and read back.
    const std::wstring text = reader.Text();
    std::wstring read_back;
    if (!Unescape(wnet::json::to_string(text), read_back) || read_back != text) {
        __builtin_trap();
    }
    return 0;
}
