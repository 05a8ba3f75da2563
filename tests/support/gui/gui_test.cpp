#include "support/gui/gui_test.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <utility>

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/arrstr.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/translation.h>
#include <wx/utils.h>

#include "support/gui/picture_checks.h"
#include "support/gui/test_platform.h"
#include "support/system/sandbox.h"

void Pump(std::chrono::milliseconds duration) {
    // A real event loop rather than Yield(): wxMSW's Yield() under Wine leaves the input that
    // the UI action simulator sends in the queue, so simulated clicks would never arrive.
    wxGUIEventLoop loop;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&loop](wxTimerEvent&) { loop.Exit(); });
    timer.StartOnce(std::max<int>(1, static_cast<int>(duration.count())));
    loop.Run();
    // What Yield() does besides: the queued calls and one idle pass, which deletes the windows
    // closed meanwhile (a busy loop may not have become idle before the timer).
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
}

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() +
                     std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                         timeout * testing_support::TimeFactor());
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) {
            return done();
        }
        Pump(std::chrono::milliseconds(10));
    }
    return true;
}

bool WaitUntilPlaced(wxWindow* topLevel) {
    // A window the manager placed by itself can stay reported at its old place (0,0) for good:
    // it is asked to stand where the toolkit reports it. A window whose move the manager has
    // only not applied yet is asked for the same place again. The request is repeated while
    // they differ (a request made before the manager took the window over is lost).
    auto asked = std::chrono::steady_clock::time_point{};
    const auto placed = [topLevel, &asked] {
        if (PlacedAt(topLevel) == topLevel->GetPosition()) {
            return true;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now - asked >= std::chrono::milliseconds(500)) {
            RequestPlace(topLevel, topLevel->GetPosition());
            asked = now;
        }
        return false;
    };
    if (WaitFor(placed, std::chrono::milliseconds(10000))) {
        return true;
    }
    const wxPoint reported = topLevel->GetPosition();
    const wxPoint where = PlacedAt(topLevel);
    ADD_FAILURE() << "the window is at " << where.x << "," << where.y
                  << " while the toolkit reports " << reported.x << "," << reported.y;
    return false;
}

bool PlaceAndWait(wxWindow* topLevel, const wxPoint& point) {
    topLevel->Move(point);
    return WaitFor([&] { return PlacedAt(topLevel) == point; }, std::chrono::milliseconds(10000)) &&
           WaitUntilPlaced(topLevel);
}

void ShowAndWait(wxFrame* frame) {
    frame->Show();
    frame->Raise();
    WaitFor([frame] { return frame->IsShownOnScreen(); });
    WaitUntilPlaced(frame);
    frame->SetFocus();
    Pump(std::chrono::milliseconds(300));
}

bool SetClientSizeAndWait(wxWindow* window, const wxSize& size) {
    return WaitFor(
        [&] {
            if (window->GetClientSize() == size) {
                return true;
            }
            window->SetClientSize(size);
            Pump(std::chrono::milliseconds(100));
            return window->GetClientSize() == size;
        },
        std::chrono::milliseconds(10000));
}

int TestDpi() {
    wxString text;
    long dpi = 0;
    if (!wxGetEnv("PELLAMOR_TEST_DPI", &text) || !text.ToLong(&dpi) || dpi <= 0) {
        return 96;
    }
    return static_cast<int>(dpi);
}

wxSize AtTestDpi(const wxSize& size) {
    return wxSize(wxMulDivInt32(size.x, TestDpi(), 96), wxMulDivInt32(size.y, TestDpi(), 96));
}

bool LanguageLeftOut(const wxString& code) {
    static std::set<wxString> announced;
    wxString names;
    if (!wxGetEnv("PELLAMOR_SKIP_LANGUAGES", &names) ||
        wxSplit(names, ' ', 0).Index(code) == wxNOT_FOUND) {
        return false;
    }
    if (announced.insert(code).second) {
        wxString reason;
        wxGetEnv("PELLAMOR_SKIP_REASON", &reason);
        std::printf("left out: language %s (%s)\n", code.utf8_string().c_str(),
                    reason.utf8_string().c_str());
        std::fflush(stdout);
    }
    return true;
}

wxString ScreenshotFolder() {
    wxString folder;
    if (!wxGetEnv("PELLAMOR_SCREENSHOTS", &folder) || folder.empty()) {
        folder = "screenshots";
    }
    return folder;
}

void SaveCheckedScreenshot(wxWindow* window, const wxString& path) {
    wxImage picture;
    std::string problems;
    WaitFor(
        [&] {
            picture = CaptureWindow(window);
            problems = PictureProblems(picture, window, window);
            return problems.empty();
        },
        std::chrono::milliseconds(20000));
    EXPECT_EQ(problems, "") << "in " << path;
    ASSERT_TRUE(picture.IsOk()) << path;
    wxFileName::Mkdir(wxFileName(path).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    EXPECT_TRUE(picture.SaveFile(path, wxBITMAP_TYPE_PNG)) << path;
}

DialogAnswers::DialogAnswers(std::deque<int> dialogAnswers) : answers(std::move(dialogAnswers)) {
    Register();
}

DialogAnswers::~DialogAnswers() {
    Unregister();
}

int DialogAnswers::Enter(wxDialog* dialog) {
    Shown record;
    if (const auto* message = dynamic_cast<wxMessageDialog*>(dialog)) {
        record.message = message->GetMessage();
        record.caption = message->GetTitle();
        record.style = message->GetMessageDialogStyle();
        if (record.style & wxYES_NO) {
            record.yesLabel = message->GetYesLabel();
            record.noLabel = message->GetNoLabel();
        }
    } else {
        record.caption = dialog->GetTitle();
    }
    shown.push_back(record);
    if (answers.empty()) {
        return wxID_CANCEL;
    }
    const int answer = answers.front();
    answers.pop_front();
    return answer;
}

void DialogAnswers::Exit(wxDialog*) {}

namespace {

void ReportAssert(const wxString& file, int line, const wxString& function,
                  const wxString& condition, const wxString& message) {
    ADD_FAILURE() << "toolkit assertion at " << file << ":" << line << " in " << function << ": "
                  << condition << " " << message;
}

// Under Wine all of an executable's tests share one process (natively each has its own): each
// test ends as a fresh process would begin, with no catalog installed and no window left over.
class FreshStateBetweenTests : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override {
        for (wxWindow* window : wxTopLevelWindows) {
            window->Destroy();
        }
        Pump();
        wxTranslations::Set(nullptr);
    }
};

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (testing::GTEST_FLAG(list_tests)) {
        return RUN_ALL_TESTS();
    }
    wxApp::SetInstance(new wxApp());
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "the toolkit did not start (no display?)\n");
        return 1;
    }
    wxLog::EnableLogging(false);
    wxSetAssertHandler(ReportAssert);
    wxImage::AddHandler(new wxPNGHandler());
    wxTheApp->CallOnInit();
    testing::UnitTest::GetInstance()->listeners().Append(new FreshStateBetweenTests());
    const int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
