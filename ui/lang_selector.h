#pragma once

#include <memory>

#include <wx/bmpbndl.h>
#include <wx/choice.h>

class TranslateManager;

/// The language choice of the window header: every offered language in its own name, drawn
/// flat with a green arrow; choosing one switches the program's language at once. Its owner
/// sets its colours, font and minimum size.
class LangSelector : public wxChoice {
public:
    LangSelector(wxWindow* parent, std::shared_ptr<TranslateManager> translateManager);
    ~LangSelector() override;

private:
    void Paint(wxDC& dc);

    std::shared_ptr<TranslateManager> translations;
    wxBitmapBundle dropArrow;
};
