/*
 * Runs the label registry against real toolkit controls placed in a frame. A test registers
 * controls with an English identifier, triggers RetranslateAll either directly or through a
 * TranslateManager's language listener, and then reads the labels back or looks at the log in
 * which RecordingText notes the order of updates. Formatted labels are compared with FormatText
 * applied to the translated text. Since main starts the toolkit itself, the tests can create
 * windows at once.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/stattext.h>

#include "config/languages.h"
#include "i18n/label_registry.h"
#include "i18n/translate_manager.h"

namespace {

const wchar_t* const cancelNote = L"It's not possible to cancel the installation process at this "
                                  L"stage. Wait until it's ended and then you can delete %s using "
                                  L"standard Windows tools";

// Wrapping turns spaces into line breaks, so turning them back gives the one-line text, whatever
// places the font's widths chose for the breaks.
std::wstring Unwrapped(const wxString& label) {
    wxString text = label;
    text.Replace("\n", " ");
    return text.ToStdWstring();
}

/// A static text that records when it is given a label, in one log shared by all of them
/// (wrapping sets the label once more: one record per turn).
class RecordingText : public wxStaticText {
public:
    RecordingText(wxWindow* parent, std::wstring name, std::vector<std::wstring>& labels)
        : wxStaticText(parent, wxID_ANY, ""), tag(std::move(name)), log(labels) {}
    void SetLabel(const wxString& label) override {
        // Only repeats in a row are merged: a control that is updated again after another one gets
        // a second record, so a wrong order still shows in the log.
        if (log.empty() || log.back() != tag) {
            log.push_back(tag);
        }
        wxStaticText::SetLabel(label);
    }

private:
    std::wstring tag;
    std::vector<std::wstring>& log;
};

/// One frame per test; destroying it also ends its labels' registrations.
class LabelRegistryTest : public ::testing::Test {
protected:
    // The frame owns the controls created with new under it, so deleting it frees them too. It is
    // deleted directly because Destroy() would wait for idle time, and no event loop runs here.
    void SetUp() override { frame = new wxFrame(nullptr, wxID_ANY, "labels"); }
    void TearDown() override { delete frame; }
    wxFrame* frame = nullptr;
};

TEST_F(LabelRegistryTest, SwitchToFrenchRetranslatesEveryKind) {
    TranslateManager manager(L"Pellamor", {L"en", catalogLanguages});
    manager.SetLanguageChangedListener(&LabelRegistry::RetranslateAll);
    auto* button = new wxButton(frame, wxID_ANY, Translate("Uninstall"));
    auto* wrapped = new wxStaticText(frame, wxID_ANY, "");
    auto* formatted = new wxStaticText(frame, wxID_ANY, "");
    LabelRegistry::AddLabel(button, "Uninstall");
    LabelRegistry::AddWrappedLabel(wrapped,
                                   "The program is running. It will be closed for correct "
                                   "continuation.",
                                   120);
    LabelRegistry::AddFormattedLabel(formatted, cancelNote, 150, "Olvaren Pellamor");
    // The manager already started in English, so no switch has called the listener yet and the
    // first fill is done by hand.
    LabelRegistry::RetranslateAll();
    EXPECT_EQ(button->GetLabel(), "Uninstall");
    EXPECT_EQ(Unwrapped(formatted->GetLabel()), *FormatText(cancelNote, L"Olvaren Pellamor"));

    // From here on the listener alone has to refresh the labels: RetranslateAll is not called
    // again before they are compared.
    manager.SelectLanguage(6); // fr
    const std::wstring french = Translate("Uninstall").ToStdWstring();
    EXPECT_NE(french, L"Uninstall");
    EXPECT_EQ(button->GetLabel().ToStdWstring(), french);

    const wxString frenchNote =
        Translate("The program is running. It will be closed for correct continuation.");
    EXPECT_NE(frenchNote.Find("program"), 0);
    EXPECT_NE(wrapped->GetLabel().Find('\n'), wxNOT_FOUND); // wrapped to 120 pixels
    EXPECT_EQ(Unwrapped(wrapped->GetLabel()), frenchNote.ToStdWstring());

    // The format is translated first and the name put in afterwards, since the catalog is looked
    // up by the text that still contains %s.
    const auto expected = FormatText(Translate(cancelNote).ToStdWstring(), L"Olvaren Pellamor");
    ASSERT_TRUE(expected);
    EXPECT_NE(expected->find(L"Olvaren Pellamor"), std::wstring::npos);
    EXPECT_EQ(Unwrapped(formatted->GetLabel()), *expected);
    EXPECT_NE(formatted->GetLabel().Find('\n'), wxNOT_FOUND);
}

TEST_F(LabelRegistryTest, AFormatThatDoesNotFitGivesAnEmptyLabel) {
    const TranslateManager manager(L"Pellamor", {L"de", catalogLanguages});
    auto* formatted = new wxStaticText(frame, wxID_ANY, "before");
    // The %i asks for an integer, which FormatText answers with nullopt. The label starts as
    // "before", so an empty text proves that it was replaced and not just left alone.
    LabelRegistry::AddFormattedLabel(formatted, "Connection error: %i", 300, "Pellamor");
    LabelRegistry::RetranslateAll();
    EXPECT_EQ(formatted->GetLabel(), "");
}

TEST_F(LabelRegistryTest, PlainThenWrappedThenFormattedInRegistrationOrder) {
    std::vector<std::wstring> log;
    const auto text = [&](const wchar_t* tag) { return new RecordingText(frame, tag, log); };
    auto* formattedA = text(L"formatted A");
    auto* plainB = text(L"plain B");
    auto* wrappedC = text(L"wrapped C");
    auto* plainD = text(L"plain D");
    auto* wrappedE = text(L"wrapped E");
    // The kinds are mixed on purpose: registered as A, B, C, D, E, they must be updated as B, D
    // (plain), C, E (wrapped), A (formatted).
    LabelRegistry::AddFormattedLabel(formattedA, "Back", 100, "");
    LabelRegistry::AddLabel(plainB, "Back");
    LabelRegistry::AddWrappedLabel(wrappedC, "Back", 100);
    LabelRegistry::AddLabel(plainD, "Back");
    LabelRegistry::AddWrappedLabel(wrappedE, "Back", 100);
    // Drops what registration itself may have recorded, so that the log holds this one pass.
    log.clear();
    LabelRegistry::RetranslateAll();
    EXPECT_EQ(log, (std::vector<std::wstring>{L"plain B", L"plain D", L"wrapped C", L"wrapped E",
                                              L"formatted A"}));
}

// A control destroyed before the program ends leaves the registry; a later switch must not
// touch it (AddressSanitizer sees it if it did).
TEST_F(LabelRegistryTest, DestroyedControlsLeaveTheRegistry) {
    std::vector<std::wstring> log;
    auto* kept = new RecordingText(frame, L"kept", log);
    auto* gone = new RecordingText(frame, L"gone", log);
    // Registered under two kinds, so both entries have to go when the control is deleted. The
    // deletion also takes it out of the frame, which therefore does not delete it again.
    LabelRegistry::AddLabel(gone, "Back");
    LabelRegistry::AddWrappedLabel(gone, "Back", 100);
    LabelRegistry::AddLabel(kept, "Back");
    delete gone;
    log.clear();
    LabelRegistry::RetranslateAll();
    EXPECT_EQ(log, std::vector<std::wstring>{L"kept"});
}

} // namespace

// The toolkit needs an application object and a display for windows.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Must come before wxEntryStart, which otherwise creates an application object of its own
    // choice. wxEntryCleanup deletes this one.
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv)) {
        // RUN_ALL_TESTS gives 0 or 1, so 2 tells a toolkit that did not start, for example without
        // a display, from a failed test.
        return 2;
    }
    const int result = RUN_ALL_TESTS();
    wxEntryCleanup();
    return result;
}
