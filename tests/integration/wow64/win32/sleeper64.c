/* A 64-bit program that waits up to two minutes for someone to end it. */
#include <windows.h>

int wmain(void) {
    Sleep(120000);
    return 0;
}
