// A language switch with 200 registered labels (plain, wrapped, formatted) against setting the
// same labels' translated texts directly (each label given its text and wrapped to the same
// width, as code without the registry would do), alternating French and German. The two sides
// take turns round by round (the reference first every other round); prints one line per round,
// "<work seconds> <reference seconds>", for scripts/bench-language-switch.sh to sum up.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/stattext.h>

#include "config/languages.h"
#include "i18n/label_registry.h"
#include "i18n/translate_manager.h"

namespace {

const char* const plainIds[] = {"Accept",
                                "Back",
                                "Browse",
                                "Cancel",
                                "Close",
                                "Continue",
                                "Custom installation",
                                "Decline",
                                "Install",
                                "Installation",
                                "License agreement",
                                "No",
                                "Options",
                                "Privacy policy",
                                "Progress",
                                "Skip all",
                                "Uninstall",
                                "Uninstall complete",
                                "Uninstalling",
                                "Warning",
                                "Yes"};
const char* const wrappedIds[] = {
    "The program is running. It will be closed for correct continuation.",
    "To uninstall the program, click «Uninstall».", "Do you really want to quit the installer?",
    "Installation completed. The software will be launched after the installer is finished",
    "By downloading, installing or using this product, you agree to its:"};
const char* const formattedId = "It's not possible to cancel the installation process at this "
                                "stage. Wait until it's ended and then you can delete %s using "
                                "standard Windows tools";

struct Label {
    wxStaticText* control;
    int kind; // 0 plain, 1 wrapped, 2 formatted
    wxString id;
    int width;
};

template <typename Work>
double Seconds(Work work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int Run(int rounds) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "labels");
    TranslateManager manager(L"Pellamor", {L"en", catalogLanguages});
    manager.SetLanguageChangedListener(&LabelRegistry::RetranslateAll);

    std::vector<Label> labels;
    for (int i = 0; i < 200; ++i) {
        auto* control = new wxStaticText(frame, wxID_ANY, "");
        if (i % 5 < 3) {
            labels.push_back({control, 0, plainIds[i % std::size(plainIds)], 0});
            LabelRegistry::AddLabel(control, labels.back().id);
        } else if (i % 5 == 3) {
            labels.push_back({control, 1, wrappedIds[i % std::size(wrappedIds)], 300});
            LabelRegistry::AddWrappedLabel(control, labels.back().id, 300);
        } else {
            labels.push_back({control, 2, formattedId, 400});
            LabelRegistry::AddFormattedLabel(control, formattedId, 400, "Olvaren Pellamor");
        }
    }

    // The translated texts of every label in French and in German, for the direct relabelling.
    const std::size_t languages[] = {6, 3}; // fr, de
    std::vector<std::vector<wxString>> texts(2);
    for (int language = 0; language < 2; ++language) {
        manager.SelectLanguage(languages[language]);
        for (const Label& label : labels) {
            const wxString text = Translate(label.id);
            texts[language].push_back(
                label.kind == 2 ? wxString(*FormatText(text.ToStdWstring(), L"Olvaren Pellamor"))
                                : text);
        }
    }

    // Each side switches to the language the other side left: the labels change every time.
    int shown = 1;
    auto work = [&] {
        shown = 1 - shown;
        return Seconds([&] { manager.SelectLanguage(languages[shown]); });
    };
    auto reference = [&] {
        shown = 1 - shown;
        return Seconds([&] {
            for (std::size_t i = 0; i < labels.size(); ++i) {
                labels[i].control->SetLabel(texts[shown][i]);
                if (labels[i].kind != 0) {
                    labels[i].control->Wrap(labels[i].width);
                }
            }
        });
    };
    for (int round = 0; round < rounds; ++round) {
        double ours = 0;
        double theirs = 0;
        if (round % 2 == 0) {
            ours = work();
            theirs = reference();
        } else {
            theirs = reference();
            ours = work();
        }
        std::printf("%.9f %.9f\n", ours, theirs);
    }
    frame->Destroy();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 50;
    wxApp::SetInstance(new wxApp);
    if (rounds < 1 || !wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "usage: label_switch_bench [rounds] (needs a display)\n");
        return 2;
    }
    const int result = Run(rounds);
    wxEntryCleanup();
    return result;
}
