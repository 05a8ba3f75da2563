/*
 * Table-driven check of FormatText: a format is filled with the name Pellamor and compared with
 * the expected text, or with nullopt for formats that are refused, such as an integer conversion,
 * a second value or a lone percent sign.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "i18n/label_registry.h"

namespace {

TEST(FormatText, PutsTheOneArgumentInPlace) {
    struct Case {
        const char* name;
        const wchar_t* format;
        std::optional<std::wstring> expected;
    };
    // Pellamor has 8 letters, so %10s adds two spaces before it, %-10s adds them after it, and
    // %.4s cuts it to Pell.
    const Case cases[] = {
        {"plain", L"delete %s now", L"delete Pellamor now"},
        {"positional", L"%1$s first", L"Pellamor first"},
        {"no conversion", L"just text", L"just text"},
        {"percent signs", L"100%% %s %%s", L"100% Pellamor %s"},
        {"width", L"[%10s]", L"[  Pellamor]"},
        {"left", L"[%-10s]", L"[Pellamor  ]"},
        {"precision", L"[%.4s]", L"[Pell]"},
        {"integer", L"Connection error: %i", std::nullopt},
        {"decimal", L"%d files", std::nullopt},
        {"two values", L"%s and %s", std::nullopt},
        {"lone percent", L"50%", std::nullopt},
        {"wide modifier", L"%ls", std::nullopt},
        {"second position", L"%2$s", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatText(c.format, L"Pellamor"), c.expected) << c.name;
    }
}

} // namespace
