#pragma once

// Stand-in until the language code lands (see translate_manager.h).

#include <vector>

#include <wx/string.h>

class wxWindow;

class LabelRegistry {
public:
    static LabelRegistry& Instance();

    void AddLabel(wxWindow* control, const wxString& id);
    void AddWrappedLabel(wxWindow* control, const wxString& id, int width);
    void AddFormattedLabel(wxWindow* control, const wxString& id, int width,
                           const wxString& argument);
    void RetranslateAll();

private:
    struct Entry {
        wxWindow* control;
        wxString id;
        int width;
        wxString argument;
    };
    std::vector<Entry> plain;
    std::vector<Entry> wrapped;
    std::vector<Entry> formatted;
};
