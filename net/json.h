#pragma once

#include <concepts>
#include <cstddef>
#include <map>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

/// JSON values in memory and a compact writer.
namespace wnet::json {

class value;

/// Members of an object by key; keys are unique and iterate in the map's own order.
using object = std::map<std::wstring, value>;
/// Elements of an array in order.
using array = std::vector<value>;

/// Kind tag of a value; equals the value's `index()`.
enum class kind : std::size_t {
    null_value = 0,
    string_value = 1,
    object_value = 2,
    array_value = 3,
    number_value = 4,
    boolean_value = 5,
};

/// One JSON value of one of six kinds. Copying copies the whole tree; moving leaves the source
/// without its payload. A value whose assignment was interrupted by an exception has no kind
/// (`valueless_by_exception()`); writing it throws std::bad_variant_access.
class value : public std::variant<std::nullptr_t, std::wstring, object, array, double, bool> {
public:
    using base = std::variant<std::nullptr_t, std::wstring, object, array, double, bool>;

    /// A null value (written as `null`), also the default.
    value() noexcept : base(nullptr) {}
    value(std::nullptr_t) noexcept : base(nullptr) {}
    /// A string, written with JSON escapes.
    value(std::wstring text) : base(std::in_place_index<1>, std::move(text)) {}
    value(const wchar_t* text) : base(std::in_place_index<1>, text) {}
    /// object; when a key repeats, the first member wins
    value(object members) : base(std::in_place_index<2>, std::move(members)) {}
    /// array
    value(array elements) : base(std::in_place_index<3>, std::move(elements)) {}
    /// number
    value(double number) noexcept : base(std::in_place_index<4>, number) {}
    /// number
    template <std::integral T>
    requires(!std::same_as<T, bool>) value(T number)
    noexcept : base(std::in_place_index<4>, static_cast<double>(number)) {}
    /// boolean
    value(bool flag) noexcept : base(std::in_place_index<5>, flag) {}

    /// The kind tag (not meaningful for a value without a kind).
    json::kind type() const noexcept { return static_cast<json::kind>(index()); }
};

/// Appends the compact JSON text of `v` to `out` (no whitespace, no line end; no \u escapes).
void write(std::wostream& out, const value& v);

/// The JSON text of `v`, written with default stream formatting in the classic locale.
std::wstring to_string(const value& v);

} // namespace wnet::json
