#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <wx/string.h>

class wxStaticText;
class wxWindow;

/// The process-wide lists of labels on screen that show a translated text, so that a language
/// switch can translate them again. An entry goes when its control is destroyed. GUI thread only.
class LabelRegistry {
public:
    /// The control's label is the translation of id.
    static void AddLabel(wxWindow* control, const wxString& id);
    /// The label is the translation of id, wrapped to width pixels. Width 0 leaves the
    /// wrapping to a control that wraps every label it is given itself.
    static void AddWrappedLabel(wxStaticText* control, const wxString& id, int width);
    /// The label is the translation of id used as a format with argument as its one value,
    /// wrapped to width pixels as above; empty when the translation does not fit the argument.
    static void AddFormattedLabel(wxStaticText* control, const wxString& id, int width,
                                  const wxString& argument);
    /// Sets every registered label again from the installed catalog: the plain labels, then
    /// the wrapped ones, then the formatted ones, each in the order they were added.
    static void RetranslateAll();
};

/// Puts argument into format in place of its one "%s" (also with a position "%1$s", flags,
/// width or precision); "%%" gives "%". Nothing when the format has another conversion, more
/// than one, or a lone "%": a translated format is outside input and never reaches printf.
std::optional<std::wstring> FormatText(std::wstring_view format, std::wstring_view argument);
