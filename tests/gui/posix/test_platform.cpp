/*
 * Answers the tests' platform questions for the native, non-Wine POSIX build.
 */
#include "gui/test_platform.h"

#include <wx/uiaction.h>

std::wstring SampleInstallFolder() {
    return L"/opt/Olvaren/Pellamor";
}

bool RunsUnderWine() {
    return false;
}

void AnswerMessageBoxNo() {
    wxUIActionSimulator().Char(WXK_ESCAPE);
}
