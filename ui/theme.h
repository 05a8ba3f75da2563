#pragma once

#include <functional>
#include <optional>

#include <wx/bitmap.h>
#include <wx/bmpbndl.h>
#include <wx/colour.h>
#include <wx/font.h>
#include <wx/string.h>

class BrandingTable;
class wxWindow;

/// The fixed look of every window: palette, fonts, primary button colours, accent colour and
/// the images the executable carries. Created before the application object; read-only once
/// ApplyBrandingColours has run.

/// Palette (Material Blue Grey plus white, a pale grey and a green).
extern const wxColour White;
extern const wxColour BlueGrey50;
extern const wxColour BlueGrey100;
extern const wxColour BlueGrey300;
extern const wxColour BlueGrey400;
extern const wxColour BlueGrey500;
extern const wxColour BlueGrey700;
extern const wxColour BlueGrey800;
extern const wxColour PaleGrey;
extern const wxColour FreeGreen;
/// Square of a checked check box: red until ApplyBrandingColours, then the brand colour.
extern wxColour AccentColor;

/// Fonts, all requesting the face "Roboto"; size in points.
extern const wxFont Font20Bold;
extern const wxFont Font18Medium;
extern const wxFont Font15Medium;
extern const wxFont Font14Bold;
extern const wxFont Font13Bold;
extern const wxFont Font13Medium;
extern const wxFont Font11Medium;
extern const wxFont Font11Regular;
extern const wxFont Font11BoldUnderlined;
extern const wxFont Font10Bold;
extern const wxFont Font10Regular;
extern const wxFont Font10RegularUnderlined;

/// The six colours of a StyledButton: body and text at rest, under the pointer and pressed.
struct ButtonStyle {
    wxColour button{0x77, 0x77, 0x77};
    wxColour label{0x00, 0x00, 0x00};
    wxColour buttonHover{0xEE, 0xEE, 0xEE};
    wxColour labelHover{0x00, 0x00, 0x00};
    wxColour buttonPress{0x55, 0x55, 0x55};
    wxColour labelPress{0xFF, 0xFF, 0xFF};
};

/// The colours every primary button copies when it is created.
extern ButtonStyle PrimaryButtonStyle;

/// Takes the primary button and accent colours from the branding keys ButtonColor and
/// LabelColor; the optional hover and press keys fall back to those two. Without both base
/// keys nothing changes. Called once, before the first window.
void ApplyBrandingColours(const BrandingTable& branding);

/// The bitmap of the named PNG image carried by the executable, loaded on first use and kept
/// for the life of the process; an empty bitmap when it cannot be loaded (also cached). GUI
/// thread only.
const wxBitmap& GetImage(const wxString& name);

/// The named image at 100 %, 150 % and 200 % (GetImage of name, name_150 and name_200), from
/// which a window takes the one nearest its display's scale (the smaller of two as near, so
/// 100 % at 125 %). The size at 100 % is the image's size in pixels at 96 DPI.
wxBitmapBundle GetImages(const wxString& name);

/// What GetImage calls for a name it has not cached yet.
using ImageLoader = std::function<wxBitmap(const wxString& name)>;

/// The standard loader: the embedded PNG resource of that name, decoded. The PNG handler
/// must be registered.
wxBitmap LoadEmbeddedImage(const wxString& name);

/// Replaces the loader (tests count loads through it); returns the previous one.
ImageLoader SetImageLoader(ImageLoader loader);

/// The system's colours a window in High Contrast draws with, read from the theme in use.
struct SystemColours {
    wxColour window;
    wxColour windowText;
    wxColour buttonFace;
    wxColour buttonText;
    wxColour highlight;
    wxColour highlightText;
    /// Links.
    wxColour hotLight;
    /// Disabled text.
    wxColour grayText;
};

/// The system's colours now (the toolkit's system settings).
SystemColours ReadSystemColours();

/// Whether the system asks programs to draw with its High Contrast colours: Windows' High
/// Contrast setting, natively a GTK High Contrast theme. Implemented by the platform backend.
bool SystemHighContrast();

/// What the theme asks whether to draw in system colours, and which: nothing for the palette.
/// The standard one asks SystemHighContrast and then ReadSystemColours.
using HighContrastSource = std::function<std::optional<SystemColours>()>;

/// Replaces the source (tests give a High Contrast scheme of their own where the system cannot
/// be switched); returns the previous one. Takes effect at the next UpdateHighContrast.
HighContrastSource SetHighContrastSource(HighContrastSource source);

/// WCAG 2's contrast ratio of two colours (1 to 21).
double ContrastRatio(const wxColour& one, const wxColour& other);

/// Asks the source again (at start and when the system's colours or settings change). A pair of
/// the system's that reads below 7:1 (GTK's HighContrast theme has its selection and links at
/// 5.3:1 on white) gives way to window text on window: links then take window text, the
/// highlight window text with window as its text.
void UpdateHighContrast();

/// The system colours in use, or nothing while the palette is.
const std::optional<SystemColours>& HighContrastColours();
bool InHighContrast();

/// What a colour is used for: in High Contrast that decides its system colour.
enum class ColourUse {
    /// Window, panel and field backgrounds: window.
    Background,
    /// Text and the badge: window text.
    Text,
    /// Links, also under the pointer: hot-light.
    Link,
    /// Lines, borders and focus marks: window text.
    Line,
    /// The square of an unchecked check box: window (with a window-text border).
    Box,
    /// The square of a checked check box: highlight (its mark in highlighted text).
    Mark,
};

/// The colour to draw for palette colour in its use: the palette colour itself, or in High
/// Contrast the system colour for the use. The one place where the two meet.
wxColour ThemeColour(const wxColour& palette, ColourUse use);

/// A button's colours as drawn: the style itself, or in High Contrast button face and text at
/// rest, highlight and highlighted text under the pointer and pressed.
ButtonStyle ThemeButtonStyle(const ButtonStyle& style);

/// Gives every window under root (root included) the colours of the theme in use, from the
/// palette colours each was given when first seen here; refreshes them.
void ApplyThemeColours(wxWindow* root);
