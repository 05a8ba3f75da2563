#include "ui/accessibility.h"

// GTK builds its accessible tree from its own widgets; the program adds nothing there.
void AttachAccessible(wxWindow*, AccessibleTraits) {}

void AttachAccessibleTree(wxWindow*) {}

void AnnounceChange(wxWindow*, AccessibleChange) {}
