/*
 * Collects controls with their text ids; adding one only records it, and its label is not set
 * until RetranslateAll runs over the recorded controls.
 */
#pragma once

// Stand-in until the language code lands (see translate_manager.h).

#include <wx/string.h>

class wxStaticText;
class wxWindow;

class LabelRegistry {
public:
    static void AddLabel(wxWindow* control, const wxString& id);
    static void AddWrappedLabel(wxStaticText* control, const wxString& id, int width);
    static void AddFormattedLabel(wxStaticText* control, const wxString& id, int width,
                                  const wxString& argument);
    static void RetranslateAll();
};
