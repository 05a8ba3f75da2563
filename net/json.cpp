/*
 * Turns a JSON value tree into compact text. The write function dispatches on the kind held, and
 * the writer calls it again for each member or element, so recursion goes as deep as the tree.
 * Text goes straight to the caller's stream; to_string supplies one with a fixed locale.
 */
#include "net/json.h"

#include <cstdint>
#include <locale>
#include <sstream>

namespace wnet::json {
namespace {

void write_escaped(std::wostream& out, const std::wstring& text) {
    out << L'"';
    for (const wchar_t c : text) {
        switch (c) {
        case L'"':
            out << L"\\\"";
            break;
        case L'\\':
            out << L"\\\\";
            break;
        // JSON permits but does not require this escape; a parser reads it back as a plain slash.
        case L'/':
            out << L"\\/";
            break;
        case L'\b':
            out << L"\\b";
            break;
        case L'\f':
            out << L"\\f";
            break;
        case L'\n':
            out << L"\\n";
            break;
        case L'\r':
            out << L"\\r";
            break;
        case L'\t':
            out << L"\\t";
            break;
        default:
            if (static_cast<std::uint32_t>(c) < 0x20) {
                // JSON allows no raw control character inside a string.
                static constexpr wchar_t digits[] = L"0123456789abcdef";
                const auto code = static_cast<std::uint32_t>(c);
                out << L"\\u00" << digits[code >> 4] << digits[code & 0x0F];
            } else {
                out << c;
            }
        }
    }
    out << L'"';
}

// Has one overload for each alternative of the variant, so a new kind does not compile until it is
// handled here.
struct writer {
    std::wostream& out;

    void operator()(std::nullptr_t) const { out << L"null"; }
    void operator()(const std::wstring& text) const { write_escaped(out, text); }
    void operator()(const object& members) const {
        out << L'{';
        // The comma goes before every member but the first, so an empty object gives "{}" and none
        // trails.
        bool first = true;
        for (const auto& [key, member] : members) {
            if (!first) {
                out << L',';
            }
            first = false;
            // Keys need the same escaping as string values.
            write_escaped(out, key);
            out << L':';
            write(out, member);
        }
        out << L'}';
    }
    void operator()(const array& elements) const {
        out << L'[';
        bool first = true;
        for (const auto& element : elements) {
            if (!first) {
                out << L',';
            }
            first = false;
            write(out, element);
        }
        out << L']';
    }
    // Precision and decimal sign come from the stream, so a direct caller of write must set a
    // suitable locale.
    void operator()(double number) const { out << number; }
    // Spelled out because a stream prints a bool as 1 or 0 by default.
    void operator()(bool flag) const { out << (flag ? L"true" : L"false"); }
};

} // namespace

void write(std::wostream& out, const value& v) {
    // Throws std::bad_variant_access for a value without a kind.
    std::visit(writer{out}, static_cast<const value::base&>(v));
}

std::wstring to_string(const value& v) {
    std::wostringstream out;
    // A global locale with digit grouping or a decimal comma could otherwise turn 1234.5 into text
    // that is not a JSON number.
    out.imbue(std::locale::classic());
    write(out, v);
    return out.str();
}

} // namespace wnet::json
