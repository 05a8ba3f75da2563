#pragma once

#include <string>

#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/image.h>

class wxWindow;
struct SystemColours;

/// Checks of what a picture of a window (CaptureWindow) shows, shared by the screenshot tests
/// and the gallery.

/// Where control lies in a picture of captured (device pixels), cut to the picture.
wxRect InPicture(const wxWindow* captured, const wxWindow* control);

/// The share of area's pixels whose colour is not colour.
double ShareUnlike(const wxImage& picture, const wxRect& area, const wxColour& colour);

/// The colour of picture at point.
wxColour PixelAt(const wxImage& picture, const wxPoint& point);

/// Whether the text in area of picture is drawn as boxes: the glyph boxes a font without the
/// text's characters draws in their place, which count as ink as much as letters do.
bool DrawnAsBoxes(const wxImage& picture, const wxRect& area);

/// What a user would miss in picture, a capture of captured, below root (root included), one
/// line per fault; empty when nothing. Each product logo (an image of the logo's size) is drawn
/// on its panel, whose own colour (the brand colour) shows beside it; each shown text (static
/// texts, check boxes, links, styled buttons, the badge) has ink in its area, not too much,
/// and not as boxes.
std::string PictureProblems(const wxImage& picture, const wxWindow* captured, const wxWindow* root);

/// A High Contrast scheme as Windows' "High Contrast Black" gives it.
SystemColours BlackScheme();

/// What is wrong with picture, a capture of captured in High Contrast with colours: each pair of
/// text and its background the theme draws (window text on window, button text on button face,
/// highlighted text on highlight, links on window) below 7:1, and every pixel drawn in a palette
/// colour (one that is not also a system colour in use) outside the pictures (the logo, the
/// icons and the window buttons' images). One line per fault; empty when nothing.
std::string HighContrastProblems(const wxImage& picture, const wxWindow* captured,
                                 const SystemColours& colours);
