#pragma once

#include <string>

class wxWindow;

/// What cuts off a text shown in window or below it, one line per problem; empty when nothing.
/// A control with a text (static text, button, choice, check box, link) is at fault when its
/// text, measured in its font, is wider or taller than the space the control gives it, or when
/// the control does not lie wholly inside each of its parents up to its top-level window.
/// Hidden controls and other top-level windows (dialogs) are left out.
std::string ClippedTexts(wxWindow* window);
