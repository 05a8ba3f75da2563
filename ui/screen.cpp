/*
 * Creates a page as a panel inside the manager's container, which must exist by then.
 */
#include "ui/screen.h"

#include "ui/screen_manager.h"

Screen::Screen(ScreenManager* screenManager)
    : wxPanel(screenManager->GetContainer(), wxID_ANY, wxDefaultPosition, wxDefaultSize,
              wxTAB_TRAVERSAL | wxNO_BORDER, "panel"),
      manager(screenManager) {}

Screen::~Screen() = default;
