#include "gui/test_platform.h"

#include <wx/uiaction.h>

bool RunsUnderWine() {
    return false;
}

void AnswerMessageBoxNo() {
    wxUIActionSimulator().Char(WXK_ESCAPE);
}
