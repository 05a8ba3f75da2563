/*
 * Keeps the labels on screen in step with the chosen language. Each registration stores a control
 * with its message identifier in one of three lists and hooks the control's destruction, which
 * removes the entry again. RetranslateAll walks the lists, looks every identifier up anew and sets
 * the label. Adding does not set the label, so the caller shows the first text itself. The lists
 * are shared by the whole process and have no lock.
 */
#include "i18n/label_registry.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include <wx/stattext.h>
#include <wx/window.h>

#include "i18n/translate_manager.h"

namespace {

enum class Kind { Plain, Wrapped, Formatted };

struct Entry {
    // Not owned; valid only because the destroy handler bound in Add removes the entry in time.
    wxWindow* control;
    wxString id;
    int width;
    wxString argument;
};

/// The three lists, in the order RetranslateAll walks them.
struct Lists {
    std::vector<Entry> plain;
    std::vector<Entry> wrapped;
    std::vector<Entry> formatted;

    std::vector<Entry>& Of(Kind kind) {
        return kind == Kind::Plain ? plain : kind == Kind::Wrapped ? wrapped : formatted;
    }
};

Lists& Registered() {
    static Lists lists;
    return lists;
}

// Looks through all three lists because nothing stops a control from being registered more than
// once.
void Forget(wxWindow* control) {
    for (Kind kind : {Kind::Plain, Kind::Wrapped, Kind::Formatted}) {
        std::erase_if(Registered().Of(kind),
                      [control](const Entry& entry) { return entry.control == control; });
    }
}

void Add(Kind kind, wxWindow* control, const wxString& id, int width, const wxString& argument) {
    Registered().Of(kind).push_back({control, id, width, argument});
    // An entry must not outlive its control: a later switch would write to freed memory.
    control->Bind(wxEVT_DESTROY, [control](wxWindowDestroyEvent& event) {
        // Destroy events travel up to parent windows, so a registered parent also hears of its
        // children's end and must keep its own entry then.
        if (event.GetEventObject() == control) {
            Forget(control);
        }
        // Lets other handlers of the same event run as well.
        event.Skip();
    });
}

/// The text of a formatted entry: its translation with the argument in place.
wxString FormattedText(const Entry& entry) {
    // A translation that FormatText rejects gives an empty label rather than a wrong one.
    const auto text = FormatText(Translate(entry.id).ToStdWstring(), entry.argument.ToStdWstring());
    return text ? wxString(*text) : wxString();
}

// Wraps text to width; a label that wraps itself (width 0) has done so in SetLabel already.
void WrapTo(wxStaticText* text, int width) {
    if (width > 0) {
        text->Wrap(width);
    }
}

bool IsDigit(wchar_t c) {
    return c >= L'0' && c <= L'9';
}

} // namespace

void LabelRegistry::AddLabel(wxWindow* control, const wxString& id) {
    Add(Kind::Plain, control, id, 0, {});
}

void LabelRegistry::AddWrappedLabel(wxStaticText* control, const wxString& id, int width) {
    Add(Kind::Wrapped, control, id, width, {});
}

void LabelRegistry::AddFormattedLabel(wxStaticText* control, const wxString& id, int width,
                                      const wxString& argument) {
    Add(Kind::Formatted, control, id, width, argument);
}

void LabelRegistry::RetranslateAll() {
    Lists& lists = Registered();
    for (const Entry& entry : lists.plain) {
        entry.control->SetLabel(Translate(entry.id));
    }
    for (const Entry& entry : lists.wrapped) {
        // The cast holds because only AddWrappedLabel and AddFormattedLabel fill these two lists,
        // and both take a wxStaticText.
        auto* text = static_cast<wxStaticText*>(entry.control);
        text->SetLabel(Translate(entry.id));
        // Wrapping must follow SetLabel, since it works by inserting line breaks into the label
        // the control has at that moment.
        WrapTo(text, entry.width);
    }
    for (const Entry& entry : lists.formatted) {
        auto* text = static_cast<wxStaticText*>(entry.control);
        text->SetLabel(FormattedText(entry));
        WrapTo(text, entry.width);
    }
}

// Copies the format piece by piece and replaces the placeholder by hand. For example "%5.2s" with
// "abc" gives precision 2, so the value is "ab", and width 5 adds three spaces in front; "%-5.2s"
// puts them behind. A format without a placeholder comes back with no trace of the argument.
std::optional<std::wstring> FormatText(std::wstring_view format, std::wstring_view argument) {
    std::wstring result;
    bool used = false;
    std::size_t i = 0;
    while (i < format.size()) {
        const wchar_t c = format[i++];
        if (c != L'%') {
            result += c;
            continue;
        }
        // Tested before the check for a second value, so "%s %%" stays valid while "%s %s" is
        // refused.
        if (i < format.size() && format[i] == L'%') {
            result += L'%';
            ++i;
            continue;
        }
        if (used) {
            return std::nullopt; // a second value that there is none of
        }
        // %[1$][-][width][.precision]s
        if (i + 1 < format.size() && format[i] == L'1' && format[i + 1] == L'$') {
            i += 2;
        }
        bool left = false;
        while (i < format.size() && format[i] == L'-') {
            left = true;
            ++i;
        }
        std::size_t width = 0;
        // The bound keeps the number from overflowing: "%12345s" stops at 1234, and the left-over
        // 5 then fails the test for "s".
        while (i < format.size() && IsDigit(format[i]) && width < 1000) {
            width = width * 10 + (format[i++] - L'0');
        }
        // Without a precision the whole argument is used; a bare "." as in "%.s" means 0 and
        // prints nothing of it.
        std::size_t precision = argument.size();
        if (i < format.size() && format[i] == L'.') {
            precision = 0;
            ++i;
            while (i < format.size() && IsDigit(format[i]) && precision < 100000) {
                precision = precision * 10 + (format[i++] - L'0');
            }
        }
        // Also catches a format that ends inside a placeholder, such as a lone "%" at the end.
        if (i >= format.size() || format[i] != L's') {
            return std::nullopt;
        }
        ++i;
        // substr cuts at the argument's end, so a precision larger than the argument does no harm.
        const std::wstring_view value = argument.substr(0, precision);
        const std::wstring padding(width > value.size() ? width - value.size() : 0, L' ');
        result += left ? std::wstring(value) + padding : padding + std::wstring(value);
        used = true;
    }
    return result;
}
