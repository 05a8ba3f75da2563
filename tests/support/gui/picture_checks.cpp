#include "support/gui/picture_checks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include <wx/bitmap.h>
#include <wx/bmpbuttn.h>
#include <wx/dcmemory.h>
#include <wx/hyperlink.h>
// After the general header, which it needs.
#include <wx/generic/hyperlink.h>

#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/window.h>

#include "support/gui/screen_capture.h"
#include "ui/bordered_text.h"
#include "ui/check_box.h"
#include "ui/styled_button.h"
#include "ui/theme.h"

namespace {

int Distance(const wxImage& picture, int x, int y, const wxColour& colour) {
    return std::max({std::abs(picture.GetRed(x, y) - colour.Red()),
                     std::abs(picture.GetGreen(x, y) - colour.Green()),
                     std::abs(picture.GetBlue(x, y) - colour.Blue())});
}

// The colour most of area's pixels have: the paper a text is drawn on.
wxColour Paper(const wxImage& picture, const wxRect& area) {
    std::map<unsigned long, int> counts;
    for (int y = area.GetTop(); y <= area.GetBottom(); ++y) {
        for (int x = area.GetLeft(); x <= area.GetRight(); ++x) {
            ++counts[(static_cast<unsigned long>(picture.GetRed(x, y)) << 16) |
                     (static_cast<unsigned long>(picture.GetGreen(x, y)) << 8) |
                     picture.GetBlue(x, y)];
        }
    }
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](auto& a, auto& b) { return a.second < b.second; });
    if (most == counts.end()) {
        return *wxWHITE;
    }
    return {static_cast<unsigned char>(most->first >> 16),
            static_cast<unsigned char>(most->first >> 8), static_cast<unsigned char>(most->first)};
}

// Runs of true in marks, as [first, last] pairs.
std::vector<std::pair<int, int>> Runs(const std::vector<bool>& marks) {
    std::vector<std::pair<int, int>> runs;
    for (int i = 0; i < static_cast<int>(marks.size()); ++i) {
        if (marks[i] && (i == 0 || !marks[i - 1])) {
            runs.emplace_back(i, i);
        }
        if (marks[i]) {
            runs.back().second = i;
        }
    }
    return runs;
}

// A box: an outline closed on all four sides with square corners. Letters are open on at least
// one side or round at the corners; a few CJK characters (口, 日) are boxes too, which is why a
// text counts as boxes only when most of its glyphs are.
bool IsBox(const std::vector<std::vector<bool>>& ink, int left, int top, int right, int bottom) {
    const int width = right - left + 1;
    const int height = bottom - top + 1;
    if (width < 4 || height < 6) {
        return false;
    }
    const auto column = [&](int x) {
        int count = 0;
        for (int y = top; y <= bottom; ++y) {
            count += ink[y][x];
        }
        return static_cast<double>(count) / height;
    };
    const auto row = [&](int y) {
        int count = 0;
        for (int x = left; x <= right; ++x) {
            count += ink[y][x];
        }
        return static_cast<double>(count) / width;
    };
    // An edge may fall between two pixel columns or rows and be drawn half in each.
    const auto edge = [](double a, double b) { return std::max(a, b) >= 0.8; };
    // A square corner inks its corner pixel, or both its neighbours where the edges fall
    // between pixels; a round letter drawn large (150 %, 200 %) inks only the diagonal one.
    const auto corner = [&](int x, int dx, int y, int dy) {
        return ink[y][x] || (ink[y][x + dx] && ink[y + dy][x]);
    };
    return edge(column(left), column(left + 1)) && edge(column(right), column(right - 1)) &&
           edge(row(top), row(top + 1)) && edge(row(bottom), row(bottom - 1)) &&
           corner(left, 1, top, 1) && corner(right, -1, top, 1) && corner(left, 1, bottom, -1) &&
           corner(right, -1, bottom, -1);
}

// Whether the boxes check recognises the boxes this machine draws for characters no font has
// (U+0378 is unassigned, so no font has it), or they are blank, and passes a plain word in the
// same font: the check would otherwise pass a text of boxes without a word. Drawn once, in the
// toolkit's own text drawing.
bool RecognisesMissingGlyphs() {
    static const bool recognised = [] {
        const auto draw = [](const wxString& text) {
            wxBitmap bitmap(400, 60, 24);
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            dc.SetFont(Font14Bold);
            dc.SetTextForeground(*wxBLACK);
            dc.DrawText(text, 10, 10);
            dc.SelectObject(wxNullBitmap);
            return bitmap.ConvertToImage();
        };
        const wxRect all(0, 0, 400, 60);
        // Some faces' missing glyph is blank (Roboto's under Wine): no ink, which the ink check
        // catches. Ink that is not recognised as boxes would pass a text of boxes.
        const wxImage missing = draw(wxString::FromUTF8("\xCD\xB8\xCD\xB8\xCD\xB8\xCD\xB8"));
        return (ShareUnlike(missing, all, *wxWHITE) == 0 || DrawnAsBoxes(missing, all)) &&
               !DrawnAsBoxes(draw("Uninstall complete"), all);
    }();
    return recognised;
}

bool IsProductLogo(const wxWindow* window) {
    const auto* image = dynamic_cast<const wxStaticBitmap*>(window);
    return image != nullptr && image->GetBitmap().IsOk() &&
           image->GetBitmap().GetSize() == GetImages("ProductLogo").GetBitmapFor(image).GetSize();
}

wxString Describe(const wxWindow* control) {
    return wxString(control->GetClassInfo()->GetClassName()) + " \"" + control->GetLabel() + "\"";
}

void Check(const wxImage& picture, const wxWindow* captured, const wxWindow* window,
           wxString& problems) {
    if (!window->IsShownOnScreen() || (window != captured && window->IsTopLevel())) {
        return;
    }
    // The controls' measures are pixels at 96 DPI: GTK scales them to the picture's pixels by
    // its content scale, Windows by the DPI conversion.
    const double scale = captured->GetContentScaleFactor() * captured->FromDIP(960) / 960.0;
    const wxRect area = InPicture(captured, window);
    if (IsProductLogo(window)) {
        const wxWindow* panel = window->GetParent();
        const wxRect panelArea = InPicture(captured, panel);
        const wxColour brand = panel->GetBackgroundColour();
        if (panelArea.GetWidth() < 5 || panelArea.GetHeight() < 5 ||
            PixelAt(picture, panelArea.GetTopLeft() + wxPoint(4, 4)) != brand) {
            problems += "the logo's panel does not show its colour " +
                        brand.GetAsString(wxC2S_HTML_SYNTAX) + "\n";
        }
        if (ShareUnlike(picture, area, brand) <= 0.5) {
            problems += "the logo is not drawn\n";
        }
    }
    const bool button = dynamic_cast<const StyledButton*>(window) != nullptr;
    const bool badge = dynamic_cast<const BorderedText*>(window) != nullptr;
    const bool text = button || badge || dynamic_cast<const wxStaticText*>(window) != nullptr ||
                      dynamic_cast<const wxCheckBox*>(window) != nullptr ||
                      dynamic_cast<const wxGenericHyperlinkCtrl*>(window) != nullptr;
    if (text && !window->GetLabel().Strip(wxString::both).empty()) {
        wxRect letters = area;
        if (button) {
            // Inside the rounded corners and the focus frame.
            letters.Deflate(static_cast<int>(6 * scale));
        }
        if (dynamic_cast<const wxCheckBox*>(window) != nullptr) {
            // The square and the gap before the label.
            const int square = static_cast<int>(28 * scale);
            letters.x += square;
            letters.width -= square;
        }
        if (letters.IsEmpty()) {
            problems += Describe(window) + ": no place in the picture (" +
                        wxString::Format("%dx%d", area.width, area.height) + ")\n";
        } else {
            const double ink = ShareUnlike(picture, letters, Paper(picture, letters));
            if (ink < 0.01) {
                problems += Describe(window) + ": no ink in its area " +
                            wxString::Format("%dx%d at %d,%d", letters.width, letters.height,
                                             letters.x, letters.y) +
                            "\n";
            } else if (ink > 0.7 && !button) {
                problems += Describe(window) + wxString::Format(": %.0f %% ink\n", ink * 100);
            } else if (!badge && RecognisesMissingGlyphs() && DrawnAsBoxes(picture, letters)) {
                problems += Describe(window) + ": drawn as boxes (a font without its glyphs)\n";
            }
        }
    }
    for (const wxWindow* child : window->GetChildren()) {
        Check(picture, captured, child, problems);
    }
}

} // namespace

wxRect InPicture(const wxWindow* captured, const wxWindow* control) {
    const double scale = captured->GetContentScaleFactor();
    const wxRect whole = CaptureArea(captured);
    wxRect area = CaptureArea(control);
    area.Offset(-whole.GetPosition());
    area = area.Intersect(wxRect(whole.GetSize()));
    const auto device = [scale](int logical) {
        return static_cast<int>(std::lround(logical * scale));
    };
    return {device(area.x), device(area.y), device(area.width), device(area.height)};
}

double ShareUnlike(const wxImage& picture, const wxRect& area, const wxColour& colour) {
    const wxRect inside = area.Intersect(wxRect(picture.GetSize()));
    if (inside.IsEmpty()) {
        return 0;
    }
    int unlike = 0;
    for (int y = inside.GetTop(); y <= inside.GetBottom(); ++y) {
        for (int x = inside.GetLeft(); x <= inside.GetRight(); ++x) {
            unlike += Distance(picture, x, y, colour) != 0;
        }
    }
    return static_cast<double>(unlike) / (inside.GetWidth() * inside.GetHeight());
}

wxColour PixelAt(const wxImage& picture, const wxPoint& point) {
    return {picture.GetRed(point.x, point.y), picture.GetGreen(point.x, point.y),
            picture.GetBlue(point.x, point.y)};
}

bool DrawnAsBoxes(const wxImage& picture, const wxRect& area) {
    // The strong ink: pixels at least a third as far from the paper as the farthest one, so
    // that the soft edges of smoothed letters do not join them (Wine draws its boxes' sides in
    // grey and only their corners dark).
    const wxRect inside = area.Intersect(wxRect(picture.GetSize()));
    if (inside.IsEmpty()) {
        return false;
    }
    const wxColour paper = Paper(picture, inside);
    int farthest = 0;
    for (int y = inside.GetTop(); y <= inside.GetBottom(); ++y) {
        for (int x = inside.GetLeft(); x <= inside.GetRight(); ++x) {
            farthest = std::max(farthest, Distance(picture, x, y, paper));
        }
    }
    if (farthest < 32) {
        return false;
    }
    std::vector<std::vector<bool>> ink(inside.height, std::vector<bool>(inside.width));
    std::vector<bool> inkedRows(inside.height);
    for (int y = 0; y < inside.height; ++y) {
        for (int x = 0; x < inside.width; ++x) {
            ink[y][x] = 3 * Distance(picture, inside.x + x, inside.y + y, paper) >= farthest;
            inkedRows[y] = inkedRows[y] || ink[y][x];
        }
    }
    // Lines of text, then the glyphs of each line: runs of inked columns.
    int glyphs = 0;
    int boxes = 0;
    for (const auto& [top, bottom] : Runs(inkedRows)) {
        std::vector<bool> inkedColumns(inside.width);
        for (int y = top; y <= bottom; ++y) {
            for (int x = 0; x < inside.width; ++x) {
                inkedColumns[x] = inkedColumns[x] || ink[y][x];
            }
        }
        for (const auto& [left, right] : Runs(inkedColumns)) {
            int glyphTop = bottom;
            int glyphBottom = top;
            for (int y = top; y <= bottom; ++y) {
                for (int x = left; x <= right; ++x) {
                    if (ink[y][x]) {
                        glyphTop = std::min(glyphTop, y);
                        glyphBottom = std::max(glyphBottom, y);
                    }
                }
            }
            ++glyphs;
            boxes += IsBox(ink, left, glyphTop, right, glyphBottom);
        }
    }
    return boxes > 0 && 2 * boxes >= glyphs;
}

std::string PictureProblems(const wxImage& picture, const wxWindow* captured,
                            const wxWindow* root) {
    if (!picture.IsOk()) {
        return "no picture\n";
    }
    wxString problems;
    // Where the boxes this machine draws for missing glyphs cannot be told from letters (seen
    // in the Wine prefix without Roboto, 32-bit), that part is left out, said once; the ink,
    // size and logo checks stay.
    static bool told = false;
    if (!RecognisesMissingGlyphs() && !told) {
        std::fprintf(stderr, "picture checks: this machine's boxes for missing glyphs cannot be "
                             "told from letters; texts are not checked for boxes here\n");
        told = true;
    }
    Check(picture, captured, root, problems);
    return problems.utf8_string();
}

namespace {

/// The areas of the pictures below window: the images keep their own colours.
void CollectPictures(const wxWindow* captured, const wxWindow* window, std::vector<wxRect>& areas) {
    for (const wxWindow* child : window->GetChildren()) {
        if (!child->IsShownOnScreen()) {
            continue;
        }
        if (dynamic_cast<const wxStaticBitmap*>(child) != nullptr ||
            dynamic_cast<const wxBitmapButton*>(child) != nullptr) {
            areas.push_back(InPicture(captured, child));
        } else {
            CollectPictures(captured, child, areas);
        }
    }
}

} // namespace

SystemColours BlackScheme() {
    return SystemColours{wxColour(0, 0, 0),       wxColour(255, 255, 255), wxColour(0, 0, 0),
                         wxColour(255, 255, 255), wxColour(26, 235, 255),  wxColour(0, 0, 0),
                         wxColour(255, 255, 0),   wxColour(63, 242, 63)};
}

std::string HighContrastProblems(const wxImage& picture, const wxWindow* captured,
                                 const SystemColours& colours) {
    std::string problems;
    const struct {
        const char* name;
        wxColour text;
        wxColour background;
    } pairs[] = {
        {"window text on window", colours.windowText, colours.window},
        {"button text on button face", colours.buttonText, colours.buttonFace},
        {"highlighted text on highlight", colours.highlightText, colours.highlight},
        {"links on window", colours.hotLight, colours.window},
    };
    for (const auto& pair : pairs) {
        const double ratio = ContrastRatio(pair.text, pair.background);
        if (ratio < 7.0) {
            char line[160];
            std::snprintf(line, sizeof line, "%s: %.1f:1 (%s on %s)\n", pair.name, ratio,
                          pair.text.GetAsString(wxC2S_HTML_SYNTAX).utf8_str().data(),
                          pair.background.GetAsString(wxC2S_HTML_SYNTAX).utf8_str().data());
            problems += line;
        }
    }
    const wxColour system[] = {colours.window,     colours.windowText, colours.buttonFace,
                               colours.buttonText, colours.highlight,  colours.highlightText,
                               colours.hotLight,   colours.grayText};
    std::vector<wxColour> palette;
    for (const wxColour& colour :
         {White, BlueGrey50, BlueGrey100, BlueGrey300, BlueGrey400, BlueGrey500, BlueGrey700,
          BlueGrey800, PaleGrey, FreeGreen, AccentColor, PrimaryButtonStyle.button,
          PrimaryButtonStyle.label, PrimaryButtonStyle.buttonHover, PrimaryButtonStyle.labelHover,
          PrimaryButtonStyle.buttonPress, PrimaryButtonStyle.labelPress}) {
        if (std::find(std::begin(system), std::end(system), colour) == std::end(system)) {
            palette.push_back(colour);
        }
    }
    std::vector<wxRect> pictures;
    CollectPictures(captured, captured, pictures);
    std::map<unsigned long, int> found;
    for (int y = 0; y < picture.GetHeight(); ++y) {
        for (int x = 0; x < picture.GetWidth(); ++x) {
            const wxColour pixel = PixelAt(picture, wxPoint(x, y));
            if (std::find(palette.begin(), palette.end(), pixel) == palette.end()) {
                continue;
            }
            const bool inPicture = std::any_of(pictures.begin(), pictures.end(),
                                               [&](const wxRect& r) { return r.Contains(x, y); });
            if (!inPicture) {
                ++found[pixel.GetRGB()];
            }
        }
    }
    for (const auto& [rgb, count] : found) {
        wxColour colour;
        colour.SetRGB(static_cast<wxUint32>(rgb));
        problems += std::to_string(count) + " pixels in the palette colour " +
                    colour.GetAsString(wxC2S_HTML_SYNTAX).utf8_string() + "\n";
    }
    return problems;
}
