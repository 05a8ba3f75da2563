#include "gui/test_platform.h"

bool RunsUnderWine() {
    return false;
}
