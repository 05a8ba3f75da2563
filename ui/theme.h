#pragma once

#include <functional>

#include <wx/bitmap.h>
#include <wx/bmpbndl.h>
#include <wx/colour.h>
#include <wx/font.h>
#include <wx/string.h>

class BrandingTable;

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
