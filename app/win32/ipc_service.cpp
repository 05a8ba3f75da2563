/*
 * Gives server and client the same fixed name, which is never empty.
 */
#include "app/ipc_service.h"

wxString RaiseServiceName() {
    return wxS("62540");
}
