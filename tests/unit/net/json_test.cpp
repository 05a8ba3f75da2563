/*
 * Checks how JSON values are written as wide text and how the value type behaves as a variant.
 * Most tests build a tree from nested objects and arrays, turn it into a string and compare the
 * whole text, so separators, escapes and number formats are checked together. The others look at
 * the type itself: its kinds, copies, moves, and the state in which it holds nothing.
 */
#include "net/json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <variant>

namespace {

using wnet::json::array;
using wnet::json::object;
using wnet::json::value;

TEST(JsonWrite, WritesEachKindCompactly) {
    struct Case {
        const char* name;
        value v;
        std::wstring expected;
    };
    // Strings with control characters are built with an explicit length, because a NUL would
    // otherwise end the literal: L"a\0b" without the 3 would be just "a". The slash is expected as
    // \/, which JSON permits but does not require.
    const Case cases[] = {
        {"event", object{{L"application:uninstalled", true}},
         L"{\"application:uninstalled\":true}"},
        {"null", value(), L"null"},
        {"false", false, L"false"},
        {"empty object", object{}, L"{}"},
        {"empty array", array{}, L"[]"},
        {"empty string", L"", L"\"\""},
        {"mixed array", array{1, true, nullptr}, L"[1,true,null]"},
        {"nested", object{{L"a", array{object{{L"b", L"c"}}, array{}}}, {L"d", 0.5}},
         L"{\"a\":[{\"b\":\"c\"},[]],\"d\":0.5}"},
        {"escaped key", object{{L"k/\"", 1}}, L"{\"k\\/\\\"\":1}"},
        {"escapes", L"a/b\"c\\d\te\bf\fg\nh\ri", L"\"a\\/b\\\"c\\\\d\\te\\bf\\fg\\nh\\ri\""},
        {"other control characters as \\u escapes", std::wstring(L"\x01\x1f", 2),
         L"\"\\u0001\\u001f\""},
        {"NUL as \\u escape", std::wstring(L"a\0b", 3), L"\"a\\u0000b\""},
        {"other characters unchanged", L"\u00e9\x7f\u2028", L"\"\u00e9\x7f\u2028\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wnet::json::to_string(c.v), c.expected);
    }
}

TEST(JsonWrite, NumbersUseDefaultStreamFormatting) {
    struct Case {
        double number;
        std::wstring expected;
    };
    // Default formatting keeps six significant digits and turns to an exponent from 1e+06 upwards
    // or below 1e-04. So 123456 stays whole, 1000000 becomes 1e+06, and 1234567 is rounded to
    // 1.23457e+06.
    const Case cases[] = {
        {3, L"3"},           {0.5, L"0.5"},       {123456, L"123456"}, {1234567, L"1.23457e+06"},
        {0.00001, L"1e-05"}, {1000000, L"1e+06"}, {-2.25, L"-2.25"},   {1e100, L"1e+100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(wnet::json::to_string(c.number), c.expected);
    }
}

// A user locale with a decimal comma must not reach the text.
TEST(JsonWrite, ToStringIgnoresTheGlobalLocale) {
    struct Comma : std::numpunct<wchar_t> {
        wchar_t do_decimal_point() const override { return L','; }
        std::string do_grouping() const override { return "\3"; }
        wchar_t do_thousands_sep() const override { return L'.'; }
    };
    // The locale owns the facet and deletes it, so new has no matching delete here. With this
    // facet in effect the array would read [0,5,123.456], which has a different meaning in JSON.
    const std::locale previous =
        std::locale::global(std::locale(std::locale::classic(), new Comma));
    const std::wstring text = wnet::json::to_string(array{0.5, 123456});
    // The global locale belongs to the whole process, so it is put back before the check, and
    // later tests do not run with the comma.
    std::locale::global(previous);
    EXPECT_EQ(text, L"[0.5,123456]");
}

TEST(JsonWrite, WriteAppendsToTheStreamAsItIs) {
    std::wostringstream out;
    out << L"x=";
    out.setstate(std::ios::failbit); // the writer ignores the stream state
    // A stream in the failed state drops what is inserted, so the array leaves no trace. Clearing
    // the state lets the semicolon through, right after the x= written earlier.
    wnet::json::write(out, array{1});
    out.clear();
    out << L";";
    EXPECT_EQ(out.str(), L"x=;");
}

TEST(JsonValue, KindsCopiesAndMoves) {
    EXPECT_EQ(value().type(), wnet::json::kind::null_value);
    EXPECT_EQ(value(L"s").type(), wnet::json::kind::string_value);
    EXPECT_EQ(value(object{}).type(), wnet::json::kind::object_value);
    EXPECT_EQ(value(array{}).type(), wnet::json::kind::array_value);
    EXPECT_EQ(value(7).type(), wnet::json::kind::number_value);
    EXPECT_EQ(value(true).type(), wnet::json::kind::boolean_value);

    // First pair wins.
    const value first(object{{L"k", 1}, {L"k", 2}});
    EXPECT_EQ(wnet::json::to_string(first), L"{\"k\":1}");

    // Deep copy: changing the copy leaves the original alone.
    value original(object{{L"list", array{L"a"}}});
    value copy = original;
    std::get<array>(std::get<object>(copy).at(L"list")).push_back(L"b");
    EXPECT_EQ(wnet::json::to_string(original), L"{\"list\":[\"a\"]}");
    EXPECT_EQ(wnet::json::to_string(copy), L"{\"list\":[\"a\",\"b\"]}");

    // Moving takes the payload.
    value moved = std::move(original);
    EXPECT_EQ(wnet::json::to_string(moved), L"{\"list\":[\"a\"]}");
    // A moved-from variant keeps its kind, so std::get still finds an object here, only without
    // its pairs.
    EXPECT_TRUE(std::get<object>(original).empty()); // NOLINT(bugprone-use-after-move)
}

TEST(JsonValue, ValueWithoutKindCannotBeWritten) {
    struct Throwing {
        operator object() const { throw std::runtime_error("interrupted"); }
    };
    value v(1);
    // emplace destroys the number before it builds the object, and the conversion throws in
    // between. That leaves v with no alternative at all, the state the rest of the test needs.
    EXPECT_THROW(v.emplace<object>(Throwing{}), std::runtime_error);
    ASSERT_TRUE(v.valueless_by_exception());
    EXPECT_THROW(wnet::json::to_string(v), std::bad_variant_access);
    // Also inside a tree.
    const value tree(array{1, v});
    // Copying v into the array copies its empty state too, so the writer meets it only after it
    // has begun on the tree.
    EXPECT_THROW(wnet::json::to_string(tree), std::bad_variant_access);
}

TEST(JsonWrite, NonFiniteNumbersPassThroughTheStream) {
    std::wostringstream expected;
    expected << std::numeric_limits<double>::infinity();
    EXPECT_EQ(wnet::json::to_string(std::numeric_limits<double>::infinity()), expected.str());
    // The spelling of NaN varies between libraries, so only the presence of some text is checked.
    EXPECT_FALSE(wnet::json::to_string(std::nan("")).empty());
}

} // namespace
