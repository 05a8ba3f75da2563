/*
 * Holds the shared colours, fonts, button style and images, and replaces the palette with system
 * colours in high contrast. UpdateHighContrast asks a replaceable source for the system colours,
 * makes them readable and stores them. ThemeColour, ThemeButtonStyle and ApplyThemeColours work
 * from that stored copy, so it has to be updated before windows are recoloured. ApplyThemeColours
 * remembers the palette colours each window had at first, which lets the same call bring them back
 * when high contrast ends. Images go through a loader that can also be replaced, and their results
 * are cached by name.
 */
#include "ui/theme.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include <wx/bmpbuttn.h>
#include <wx/clntdata.h>
#include <wx/hyperlink.h>
#include <wx/mstream.h>
#include <wx/settings.h>
#include <wx/statbmp.h>
#include <wx/window.h>
// After the general header, which it needs.
#include <wx/generic/hyperlink.h>

#include "config/config.h"
#include "system/resources.h"
#include "ui/styled_button.h"

const wxColour White{0xFF, 0xFF, 0xFF};
const wxColour BlueGrey50{0xEC, 0xEF, 0xF1};
const wxColour BlueGrey100{0xCF, 0xD8, 0xDC};
const wxColour BlueGrey300{0x90, 0xA4, 0xAE};
const wxColour BlueGrey400{0x78, 0x90, 0x9C};
const wxColour BlueGrey500{0x60, 0x7D, 0x8B};
const wxColour BlueGrey700{0x45, 0x5A, 0x64};
const wxColour BlueGrey800{0x37, 0x47, 0x4F};
const wxColour PaleGrey{0xF7, 0xF8, 0xF9};
const wxColour FreeGreen{0x07, 0x9D, 0x55};
// Not const like the palette above: ApplyBrandingColours replaces it, and this value stands when
// either required branding key is absent.
wxColour AccentColor{0xFF, 0x00, 0x00};

namespace {

// Sizes are in points. Where the Roboto face is not available, the system substitutes another
// font.
wxFont RobotoFont(int points, wxFontWeight weight, bool underlined = false) {
    return wxFont(wxFontInfo(points)
                      .Family(wxFONTFAMILY_DEFAULT)
                      .FaceName("Roboto")
                      .Weight(weight)
                      .Underlined(underlined)
                      .Encoding(wxFONTENCODING_DEFAULT));
}

} // namespace

// These fonts are built during static initialisation, whose order between source files is not
// fixed, so static initialisers elsewhere must not rely on them.
const wxFont Font20Bold = RobotoFont(20, wxFONTWEIGHT_BOLD);
const wxFont Font18Medium = RobotoFont(18, wxFONTWEIGHT_MEDIUM);
const wxFont Font15Medium = RobotoFont(15, wxFONTWEIGHT_MEDIUM);
const wxFont Font14Bold = RobotoFont(14, wxFONTWEIGHT_BOLD);
const wxFont Font13Bold = RobotoFont(13, wxFONTWEIGHT_BOLD);
const wxFont Font13Medium = RobotoFont(13, wxFONTWEIGHT_MEDIUM);
const wxFont Font11Medium = RobotoFont(11, wxFONTWEIGHT_MEDIUM);
const wxFont Font11Regular = RobotoFont(11, wxFONTWEIGHT_NORMAL);
const wxFont Font11BoldUnderlined = RobotoFont(11, wxFONTWEIGHT_BOLD, true);
const wxFont Font10Bold = RobotoFont(10, wxFONTWEIGHT_BOLD);
const wxFont Font10Regular = RobotoFont(10, wxFONTWEIGHT_NORMAL);
const wxFont Font10RegularUnderlined = RobotoFont(10, wxFONTWEIGHT_NORMAL, true);

ButtonStyle PrimaryButtonStyle;

// Should run before the buttons are created: CreatePrimaryButton copies PrimaryButtonStyle, so
// existing buttons keep the colours they were given.
void ApplyBrandingColours(const BrandingTable& branding) {
    const std::wstring* buttonText = branding.Find("ButtonColor");
    const std::wstring* labelText = branding.Find("LabelColor");
    // Both keys are required together; with one absent, neither the button style nor the accent
    // colour changes.
    if (buttonText == nullptr || labelText == nullptr) {
        return;
    }
    const wxColour button(*buttonText);
    const wxColour label(*labelText);
    // Optional keys fall back to the base colours, not to the ButtonStyle defaults.
    const auto colourOr = [&branding](const char* key, const wxColour& fallback) {
        const std::wstring* text = branding.Find(key);
        return text != nullptr ? wxColour(*text) : fallback;
    };
    // The values are positional, a body and label pair each for rest, hover and press. With just
    // the two required keys, all three states look alike.
    PrimaryButtonStyle = ButtonStyle{button,
                                     label,
                                     colourOr("ButtonHover", button),
                                     colourOr("LabelHover", label),
                                     colourOr("ButtonPress", button),
                                     colourOr("LabelPress", label)};
    AccentColor = button;
}

wxBitmap LoadEmbeddedImage(const wxString& name) {
    const auto bytes = FindEmbeddedResource(L"RCDATA", name.ToStdWstring());
    if (bytes.empty()) {
        // An invalid bitmap stands for a missing resource; GetImage and GetImages test for it with
        // IsOk.
        return wxBitmap();
    }
    return wxBitmap::NewFromPNGData(bytes.data(), bytes.size());
}

namespace {

ImageLoader& CurrentLoader() {
    // A local static is set up on first use, so the loader is ready whichever source file asks
    // first.
    static ImageLoader loader = LoadEmbeddedImage;
    return loader;
}

// Entries are never removed, so references handed out stay valid (std::map nodes do not move).
std::map<wxString, wxBitmap>& ImageCache() {
    static std::map<wxString, wxBitmap> cache;
    return cache;
}

} // namespace

ImageLoader SetImageLoader(ImageLoader loader) {
    // Hands back the previous loader so that the caller can restore it. Images already cached are
    // not loaded again.
    return std::exchange(CurrentLoader(), std::move(loader));
}

const wxBitmap& GetImage(const wxString& name) {
    auto& cache = ImageCache();
    if (const auto found = cache.find(name); found != cache.end()) {
        return found->second;
    }
    // An empty loader is allowed and counts as finding no image.
    wxBitmap image = CurrentLoader() ? CurrentLoader()(name) : wxBitmap();
    if (!image.IsOk()) {
        image = wxBitmap();
    }
    // Failures are cached too, so a missing image is looked up once and a loader set later is not
    // asked for that name.
    return cache.emplace(name, std::move(image)).first->second;
}

wxBitmapBundle GetImages(const wxString& name) {
    wxVector<wxBitmap> images;
    // For "ProductLogo" this tries "ProductLogo", "ProductLogo_150" and "ProductLogo_200". Sizes
    // that are missing are left out, and with none found the bundle is empty.
    for (const wxString& scaled : {name, name + "_150", name + "_200"}) {
        if (GetImage(scaled).IsOk()) {
            images.push_back(GetImage(scaled));
        }
    }
    return wxBitmapBundle::FromBitmaps(images);
}

SystemColours ReadSystemColours() {
    const auto colour = [](wxSystemColour index) { return wxSystemSettings::GetColour(index); };
    return SystemColours{colour(wxSYS_COLOUR_WINDOW),    colour(wxSYS_COLOUR_WINDOWTEXT),
                         colour(wxSYS_COLOUR_BTNFACE),   colour(wxSYS_COLOUR_BTNTEXT),
                         colour(wxSYS_COLOUR_HIGHLIGHT), colour(wxSYS_COLOUR_HIGHLIGHTTEXT),
                         colour(wxSYS_COLOUR_HOTLIGHT),  colour(wxSYS_COLOUR_GRAYTEXT)};
}

namespace {

std::optional<SystemColours> StandardHighContrast() {
    // No value means that high contrast is off, which the theme functions take as the order to
    // keep the palette.
    if (!SystemHighContrast()) {
        return std::nullopt;
    }
    return ReadSystemColours();
}

HighContrastSource& CurrentSource() {
    static HighContrastSource source = StandardHighContrast;
    return source;
}

std::optional<SystemColours>& CurrentColours() {
    static std::optional<SystemColours> colours;
    return colours;
}

} // namespace

HighContrastSource SetHighContrastSource(HighContrastSource source) {
    // The new source is first asked at the next UpdateHighContrast; until then the stored colours
    // stay in force.
    return std::exchange(CurrentSource(), std::move(source));
}

// Computes the WCAG contrast ratio, from 1 for equal colours to 21 for black and white: (1 + 0.05)
// / (0 + 0.05). The order of the arguments does not matter.
double ContrastRatio(const wxColour& one, const wxColour& other) {
    const auto luminance = [](const wxColour& colour) {
        const auto channel = [](unsigned char value) {
            const double c = value / 255.0;
            // Undoes the sRGB gamma, which is linear near black and a power curve above that; the
            // weights below apply to linear light.
            return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(colour.Red()) + 0.7152 * channel(colour.Green()) +
               0.0722 * channel(colour.Blue());
    };
    const double a = luminance(one);
    const double b = luminance(other);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

void UpdateHighContrast() {
    std::optional<SystemColours> colours = CurrentSource() ? CurrentSource()() : std::nullopt;
    if (colours) {
        constexpr double readable = 7.0;
        // Each pair below this ratio is replaced from the window and its text colour; a ratio of
        // exactly 7 is kept.
        if (ContrastRatio(colours->hotLight, colours->window) < readable) {
            colours->hotLight = colours->windowText;
        }
        if (ContrastRatio(colours->highlightText, colours->highlight) < readable) {
            // The window pair is used in reverse, so that a highlighted item still stands out from
            // the window around it.
            colours->highlight = colours->windowText;
            colours->highlightText = colours->window;
        }
        if (ContrastRatio(colours->buttonText, colours->buttonFace) < readable) {
            colours->buttonFace = colours->window;
            colours->buttonText = colours->windowText;
        }
    }
    // Stored even when empty, which is how the end of high contrast takes effect. No window is
    // recoloured here; that is left to ApplyThemeColours.
    CurrentColours() = colours;
}

const std::optional<SystemColours>& HighContrastColours() {
    return CurrentColours();
}

bool InHighContrast() {
    return CurrentColours().has_value();
}

wxColour ThemeColour(const wxColour& palette, ColourUse use) {
    const std::optional<SystemColours>& system = CurrentColours();
    if (!system) {
        return palette;
    }
    switch (use) {
    case ColourUse::Background:
    case ColourUse::Box:
        return system->window;
    case ColourUse::Text:
    case ColourUse::Line:
        return system->windowText;
    case ColourUse::Link:
        return system->hotLight;
    case ColourUse::Mark:
        return system->highlight;
    }
    // Reached when a use has no case above; the palette colour is then kept.
    return palette;
}

ButtonStyle ThemeButtonStyle(const ButtonStyle& style) {
    const std::optional<SystemColours>& system = CurrentColours();
    if (!system) {
        return style;
    }
    // Hover and press share the highlight pair, so in high contrast a held button looks like one
    // under the pointer.
    return ButtonStyle{system->buttonFace,    system->buttonText, system->highlight,
                       system->highlightText, system->highlight,  system->highlightText};
}

namespace {

/// The palette colours a window had when ApplyThemeColours first saw it, kept with the window.
struct PaletteColours : wxClientData {
    // Empty when the window had no colour of its own; ApplyThemeColours then leaves that colour
    // alone.
    std::optional<wxColour> background;
    std::optional<wxColour> foreground;
    /// A link's colours: normal, under the pointer, visited.
    wxColour link[3];
    ButtonStyle button;
};

PaletteColours& RecordOf(wxWindow* window) {
    // A known window returns its first record. Reading the colours again could pick up system
    // colours set by an earlier pass and lose the palette.
    if (auto* known = dynamic_cast<PaletteColours*>(window->GetClientObject())) {
        return *known;
    }
    auto* record = new PaletteColours;
    if (window->UseBackgroundColour()) {
        record->background = window->GetBackgroundColour();
    }
    if (window->UseForegroundColour()) {
        record->foreground = window->GetForegroundColour();
    }
    if (const auto* link = dynamic_cast<wxGenericHyperlinkCtrl*>(window)) {
        record->link[0] = link->GetNormalColour();
        record->link[1] = link->GetHoverColour();
        record->link[2] = link->GetVisitedColour();
    }
    if (const auto* button = dynamic_cast<StyledButton*>(window)) {
        record->button = button->GetStyle();
    }
    // The window owns the record from here and deletes it with itself. Setting another client
    // object on the window would delete the record and forget the palette.
    window->SetClientObject(record);
    return *record;
}

} // namespace

void ApplyThemeColours(wxWindow* root) {
    // Pictures keep their own colours (the logo and the icons are drawn as they are).
    if (dynamic_cast<wxStaticBitmap*>(root) != nullptr ||
        dynamic_cast<wxBitmapButton*>(root) != nullptr) {
        // Only an explicit background is themed for pictures, and their children are not visited.
        const PaletteColours& palette = RecordOf(root);
        if (palette.background) {
            root->SetBackgroundColour(ThemeColour(*palette.background, ColourUse::Background));
        }
        root->Refresh();
        return;
    }
    // The record has to be taken before any colour is set below, or the first pass would store its
    // own results.
    const PaletteColours& palette = RecordOf(root);
    if (auto* button = dynamic_cast<StyledButton*>(root)) {
        // SetStyle overwrites the style held by the button, so the themed style is worked out from
        // the record and not from GetStyle. A style set by other code after the first pass is
        // replaced here.
        button->SetStyle(ThemeButtonStyle(palette.button));
    } else if (auto* link = dynamic_cast<wxGenericHyperlinkCtrl*>(root)) {
        // All three link states get the same system colour in high contrast and their own palette
        // colours otherwise.
        link->SetNormalColour(ThemeColour(palette.link[0], ColourUse::Link));
        link->SetHoverColour(ThemeColour(palette.link[1], ColourUse::Link));
        link->SetVisitedColour(ThemeColour(palette.link[2], ColourUse::Link));
        if (palette.background) {
            link->SetBackgroundColour(ThemeColour(*palette.background, ColourUse::Background));
        }
    } else {
        if (palette.background) {
            root->SetBackgroundColour(ThemeColour(*palette.background, ColourUse::Background));
        }
        if (palette.foreground) {
            root->SetForegroundColour(ThemeColour(*palette.foreground, ColourUse::Text));
        }
    }
    for (wxWindow* child : root->GetChildren()) {
        // Dialogs and other top-level children are skipped; they need a call of their own.
        if (!child->IsTopLevel()) {
            ApplyThemeColours(child);
        }
    }
    root->Refresh();
}
