/*
 * Checks how branding tables become the global button style and accent, what the shared fonts
 * request, and how images are cached and stored. Style, accent and image loader are global to the
 * process, so the tests set or restore them themselves and don't rely on running first. Image
 * checks look both at the decoded bitmap and at the bytes of the embedded PNG behind it.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "config/config.h"
#include "system/resources.h"
#include "ui/theme.h"

namespace {

// The values are given by position, so the order of these fields is also the order in each table
// row: normal, hover, press, then accent.
struct ExpectedStyle {
    const char* button;
    const char* label;
    const char* buttonHover;
    const char* labelHover;
    const char* buttonPress;
    const char* labelPress;
    const char* accent;
};

// The first six are what ButtonStyle{} holds; the red accent is the value the test puts in before
// it applies a table.
const ExpectedStyle defaults{"#777777", "#000000", "#EEEEEE", "#000000",
                             "#555555", "#FFFFFF", "#FF0000"};

std::string Hex(const wxColour& colour) {
    return colour.GetAsString(wxC2S_HTML_SYNTAX).ToStdString();
}

void ExpectStyle(const ExpectedStyle& expected) {
    EXPECT_EQ(Hex(PrimaryButtonStyle.button), expected.button);
    EXPECT_EQ(Hex(PrimaryButtonStyle.label), expected.label);
    EXPECT_EQ(Hex(PrimaryButtonStyle.buttonHover), expected.buttonHover);
    EXPECT_EQ(Hex(PrimaryButtonStyle.labelHover), expected.labelHover);
    EXPECT_EQ(Hex(PrimaryButtonStyle.buttonPress), expected.buttonPress);
    EXPECT_EQ(Hex(PrimaryButtonStyle.labelPress), expected.labelPress);
    EXPECT_EQ(Hex(AccentColor), expected.accent);
}

} // namespace

TEST(Theme, BrandingColoursAndTheirFallBacks) {
    // The tables are named variables because Case keeps a reference, which a temporary inside the
    // array would leave dangling.
    const BrandingTable onlyButton({{"ButtonColor", L"#01B8EB"}});
    const BrandingTable onlyLabel({{"LabelColor", L"#FFFFFF"}});
    const BrandingTable noColours({{"Thesis", L""}});
    const BrandingTable baseOnly({{"ButtonColor", L"#102030"}, {"LabelColor", L"#405060"}});
    const BrandingTable everyKey({{"ButtonColor", L"#010203"},
                                  {"LabelColor", L"#040506"},
                                  {"ButtonHover", L"#070809"},
                                  {"LabelHover", L"#0A0B0C"},
                                  {"ButtonPress", L"#0D0E0F"},
                                  {"LabelPress", L"#101112"}});
    struct Case {
        const char* name;
        const BrandingTable& table;
        ExpectedStyle expected;
    };
    // Both ButtonColor and LabelColor must be present before anything changes. A missing hover or
    // press key then takes the matching base colour, so #102030 also becomes the hover and press
    // colour.
    const Case cases[] = {
        {"built-in branding: white text in every state",
         BrandingDictionary,
         {"#01B8EB", "#FFFFFF", "#018FD1", "#FFFFFF", "#01CEF9", "#FFFFFF", "#01B8EB"}},
        {"only ButtonColor: nothing changes, not even the accent", onlyButton, defaults},
        {"only LabelColor: nothing changes", onlyLabel, defaults},
        {"no colour keys", noColours, defaults},
        {"base colours only: hover and press fall back to them",
         baseOnly,
         {"#102030", "#405060", "#102030", "#405060", "#102030", "#405060", "#102030"}},
        {"every key",
         everyKey,
         {"#010203", "#040506", "#070809", "#0A0B0C", "#0D0E0F", "#101112", "#010203"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An incomplete table leaves the globals as they are, so without this reset a row would
        // see the colours of the row before it.
        PrimaryButtonStyle = ButtonStyle{};
        AccentColor = wxColour(0xFF, 0, 0);
        ApplyBrandingColours(c.table);
        ExpectStyle(c.expected);
    }
}

TEST(Theme, FontsRequestRobotoAndTheTableSizes) {
    struct Case {
        const char* name;
        const wxFont& font;
        int points;
        wxFontWeight weight;
        bool underlined;
    };
    const Case cases[] = {
        {"Font20Bold", Font20Bold, 20, wxFONTWEIGHT_BOLD, false},
        {"Font15Medium", Font15Medium, 15, wxFONTWEIGHT_MEDIUM, false},
        {"Font11BoldUnderlined", Font11BoldUnderlined, 11, wxFONTWEIGHT_BOLD, true},
        {"Font10RegularUnderlined", Font10RegularUnderlined, 10, wxFONTWEIGHT_NORMAL, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.font.GetFaceName(), "Roboto");
        EXPECT_EQ(c.font.GetPointSize(), c.points);
        // The toolkit's weight constants are the numeric weights themselves, such as 700 for bold,
        // so they compare directly. A medium weight stays distinct from normal and bold this way.
        EXPECT_EQ(c.font.GetNumericWeight(), static_cast<int>(c.weight));
        EXPECT_EQ(c.font.GetUnderlined(), c.underlined);
    }
}

TEST(Theme, AnImageIsLoadedOnceAlsoWhenLoadingFails) {
    // Other tests of the process may have loaded images already: a loaded one is counted from
    // its cached state, a failing one under a name no other test uses.
    const wxBitmap& first = GetImage("DropArrow");
    ASSERT_TRUE(first.IsOk());
    int loads = 0;
    // Setting a loader returns the one before it. The empty loader serves just to get hold of the
    // standard one, which the counting loader then wraps.
    const ImageLoader standard = SetImageLoader({});
    SetImageLoader([&loads, standard](const wxString& name) {
        ++loads;
        return standard(name);
    });
    // Equal addresses show that the cached bitmap itself is returned, not an equal copy.
    EXPECT_EQ(&GetImage("DropArrow"), &first);
    EXPECT_EQ(loads, 0);

    EXPECT_FALSE(GetImage("NoSuchImageForTheLoadCount").IsOk());
    EXPECT_FALSE(GetImage("NoSuchImageForTheLoadCount").IsOk());
    // Two requests but one load: the failure is remembered like a success.
    EXPECT_EQ(loads, 1);
    // The counting loader refers to the local counter, so it must be gone before this function
    // ends.
    SetImageLoader(standard);
}

TEST(Theme, EveryImageHasItsSizeAndAlpha) {
    struct Case {
        const char* name;
        int width;
        int height;
    };
    const Case cases[] = {
        {"ProductLogo", 114, 114},
        {"ProductLogoMini", 50, 50},
        {"CloseBtn", 10, 10},
        {"MinimizeBtn", 12, 2},
        {"DropArrow", 14, 9},
        {"CheckBox", 14, 11},
        {"BackArrow", 7, 11},
        {"Dash", 16, 16},
        // Names are matched without regard to case.
        {"checkbox", 14, 11},
    };
    // Each also at 150 % and 200 % of its size, rounded half up, for the display's scale.
    const std::pair<const char*, int> scales[] = {{"", 100}, {"_150", 150}, {"_200", 200}};
    for (const auto& c : cases) {
        for (const auto& [suffix, scale] : scales) {
            // The 100 % image has no suffix, so "BackArrow" leads to "BackArrow", "BackArrow_150"
            // and "BackArrow_200".
            const wxString name = wxString(c.name) + suffix;
            SCOPED_TRACE(name.utf8_string());
            const wxBitmap& image = GetImage(name);
            ASSERT_TRUE(image.IsOk());
            // Adding 50 before the division rounds halves up: 7 pixels at 150 % are (1050 + 50) /
            // 100 = 11, where plain division would give 10.
            EXPECT_EQ(image.GetWidth(), (c.width * scale + 50) / 100);
            EXPECT_EQ(image.GetHeight(), (c.height * scale + 50) / 100);
            // 8-bit RGBA as stored (the toolkit may drop an alpha channel that is opaque
            // everywhere when it decodes).
            const auto png = FindEmbeddedResource(L"RCDATA", name.ToStdWstring());
            // A PNG starts with an 8 byte signature, then the header chunk's length and type,
            // width and height with 4 bytes each. Bit depth and colour type follow at offsets 24
            // and 25, so at least 26 bytes are needed.
            ASSERT_GT(png.size(), 26u);
            EXPECT_EQ(png[24], 8) << "bit depth";
            EXPECT_EQ(png[25], 6) << "colour type RGBA";
        }
        // The bundle offers the three, 100 % as its own size.
        EXPECT_EQ(GetImages(c.name).GetDefaultSize(), wxSize(c.width, c.height));
    }
}
