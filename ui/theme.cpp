#include "ui/theme.h"

#include <map>
#include <utility>

#include <wx/mstream.h>

#include "config/config.h"
#include "system/resources.h"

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
wxColour AccentColor{0xFF, 0x00, 0x00};

namespace {

wxFont RobotoFont(int points, wxFontWeight weight, bool underlined = false) {
    return wxFont(wxFontInfo(points)
                      .Family(wxFONTFAMILY_DEFAULT)
                      .FaceName("Roboto")
                      .Weight(weight)
                      .Underlined(underlined)
                      .Encoding(wxFONTENCODING_DEFAULT));
}

} // namespace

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

void ApplyBrandingColours(const BrandingTable& branding) {
    const std::wstring* buttonText = branding.Find("ButtonColor");
    const std::wstring* labelText = branding.Find("LabelColor");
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
        return wxBitmap();
    }
    return wxBitmap::NewFromPNGData(bytes.data(), bytes.size());
}

namespace {

ImageLoader& CurrentLoader() {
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
    return std::exchange(CurrentLoader(), std::move(loader));
}

const wxBitmap& GetImage(const wxString& name) {
    auto& cache = ImageCache();
    if (const auto found = cache.find(name); found != cache.end()) {
        return found->second;
    }
    wxBitmap image = CurrentLoader() ? CurrentLoader()(name) : wxBitmap();
    if (!image.IsOk()) {
        image = wxBitmap();
    }
    return cache.emplace(name, std::move(image)).first->second;
}

wxBitmapBundle GetImages(const wxString& name) {
    wxVector<wxBitmap> images;
    for (const wxString& scaled : {name, name + "_150", name + "_200"}) {
        if (GetImage(scaled).IsOk()) {
            images.push_back(GetImage(scaled));
        }
    }
    return wxBitmapBundle::FromBitmaps(images);
}
