#pragma once

#include <functional>

class wxDC;
class wxGraphicsContext;
class wxWindow;

/// Draws a control: dc is a device context over the whole control, gc an anti-aliased graphics
/// context over the same surface; both in the control's own pixels. The control's size is its
/// client size (the device context may not know it).
using PaintFunction = std::function<void(wxDC& dc, wxGraphicsContext& gc)>;

/// Makes paint the only painting of control, also for the toolkit's native controls (button,
/// check box, choice), whose own look is then never drawn. Set once, at construction.
void SetOwnPainting(wxWindow* control, PaintFunction paint);

/// Keeps the pointer's events going to control while the left button is held on it (the
/// toolkit's mouse capture where the system needs it; X11 grabs the pointer for the pressed
/// window itself, and the toolkit's capture of a native GTK control would send the release
/// elsewhere).
void HoldPointer(wxWindow* control);
/// Ends HoldPointer; nothing when the control does not hold the pointer.
void ReleasePointer(wxWindow* control);
