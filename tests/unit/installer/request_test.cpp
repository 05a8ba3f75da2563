/*
 * Checks the request and report protocol from raw bytes to exit code, with pipes held in memory. A
 * frame is a four-byte little-endian byte count followed by UTF-16 text. RunRequest reads one such
 * frame, parses its key=value lines, calls the install function and writes the result back as a
 * second frame, with a separate ExitCode for each stage that can fail. The tests cover the parser
 * and the report text alone, then whole runs, then the ways in which a pipe can split or end a
 * frame.
 */
#include <gtest/gtest.h>

#include "Installer/program.h"
#include "Installer/request.h"
#include "fake_pipe.h"
#include "installer/pipe_peer.h"

namespace {

TEST(ParseRequestTest, Lines) {
    struct Case {
        const char* name;
        std::wstring text;
        SetupRequest expected;
        bool complete;
    };
    // A line is split at its first equals sign and ends at the line feed, with nothing trimmed.
    // The request is complete when tempDir, hardwareId, infPath and infSha1 all have a value;
    // rollback may be absent and is then false. Incomplete requests still return the fields that
    // were read.
    const Case cases[] = {
        {"all keys",
         L"tempDir=C:\\t\nhardwareId=PCI\\VEN_1\ninfPath=a.inf\ninfSha1=ab12\nrollback=true\n",
         {L"C:\\t", L"PCI\\VEN_1", L"a.inf", L"ab12", true},
         true},
        {"last line without line feed",
         L"tempDir=C:\\t\nhardwareId=h\ninfPath=p\ninfSha1=abc",
         {L"C:\\t", L"h", L"p", L"abc", false},
         true},
        {"carriage returns stay in the values",
         L"tempDir=C:\\t\r\nhardwareId=h\r\ninfPath=p\r\ninfSha1=abc\r\n",
         {L"C:\\t\r", L"h\r", L"p\r", L"abc\r", false},
         true},
        {"infSha1 missing",
         L"tempDir=t\nhardwareId=h\ninfPath=p\n",
         {L"t", L"h", L"p", L"", false},
         false},
        {"empty value counts as missing",
         L"tempDir=t\nhardwareId=\ninfPath=p\ninfSha1=s\n",
         {L"t", L"", L"p", L"s", false},
         false},
        {"rollback needs exactly true",
         L"rollback=True\ntempDir=t\nrollback=1\n",
         {L"t", L"", L"", L"", false},
         false},
        {"later line replaces earlier, rollback=true then false",
         L"tempDir=a\ntempDir=b\nrollback=true\nrollback=false\n",
         {L"b", L"", L"", L"", false},
         false},
        {"value keeps further equals signs",
         L"tempDir=C:\\a=b\n=x\n",
         {L"C:\\a=b", L"", L"", L"", false},
         false},
        {"keys compare exactly; lines without = and empty lines ignored",
         L"TEMPDIR=x\n tempDir=y\ntempDir\n\n\ninfsha1=z\nunknown=1\n",
         {L"", L"", L"", L"", false},
         false},
        {"empty text", L"", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ParsedRequest parsed = ParseRequest(c.text);
        EXPECT_EQ(parsed.request.tempDir, c.expected.tempDir);
        EXPECT_EQ(parsed.request.hardwareId, c.expected.hardwareId);
        EXPECT_EQ(parsed.request.infPath, c.expected.infPath);
        EXPECT_EQ(parsed.request.infSha1, c.expected.infSha1);
        EXPECT_EQ(parsed.request.rollback, c.expected.rollback);
        EXPECT_EQ(parsed.complete, c.complete);
    }
}

TEST(ParseRequestTest, AnyOneRequiredKeyMissingIsIncomplete) {
    const std::vector<std::wstring> lines = {L"tempDir=t", L"hardwareId=h", L"infPath=p",
                                             L"infSha1=s"};
    for (std::size_t missing = 0; missing < lines.size(); ++missing) {
        // The rollback line is in every text to show that it cannot stand in for a required key.
        // With missing = 1, the text has rollback, tempDir, infPath and infSha1.
        std::wstring text = L"rollback=true\n";
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (i != missing) {
                text += lines[i] + L"\n";
            }
        }
        EXPECT_FALSE(ParseRequest(text).complete) << "without line " << missing;
    }
}

TEST(FormatReportTest, ThreeLinesWithSignedNumbers) {
    EXPECT_EQ(FormatReport({0, 0, 0}),
              L"systemErrorCode=0\nerrorCode=0\nneedRebootAfterDriversInstall=0");
    // The fields are given in the order system error, error, restart. 0xE000020B is 3758096907
    // unsigned, and less 4294967296 it prints as -536870389. The last line has no line feed.
    EXPECT_EQ(FormatReport({static_cast<std::int32_t>(0xE000020B), 102, 1}),
              L"systemErrorCode=-536870389\nerrorCode=102\nneedRebootAfterDriversInstall=1");
}

const std::u16string kCompleteRequest =
    u"tempDir=C:\\drv\nhardwareId=PCI\\VEN_8086&DEV_1237\ninfPath=a.inf\ninfSha1=00\n";

std::vector<std::uint8_t> Bytes(std::initializer_list<std::uint8_t> bytes) {
    return bytes;
}

// The report for {0, 0, 0}: 61 characters and a NUL, 124 bytes after the count.
std::vector<std::uint8_t> SuccessReportFrame() {
    return RequestFrame(u"systemErrorCode=0\nerrorCode=0\nneedRebootAfterDriversInstall=0");
}

TEST(RunRequestTest, ExitCodesAndFrames) {
    const auto frame = RequestFrame(kCompleteRequest);
    std::vector<std::uint8_t> shortText = frame;
    // Three bytes less than the count promises: the closing NUL and half of the last character are
    // gone.
    shortText.resize(frame.size() - 3);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> input;
        std::size_t readPiece;
        std::size_t writePiece;
        std::size_t writeLimit;
        ExitCode expected;
        bool installed;
    };
    // A count of zero or below is refused like a missing one, even with text behind it. The
    // largest count, 2147483647, is accepted and fails only because the text ends after two bytes.
    // In the last two rows the driver is already installed when the report fails: a limit of 3
    // cuts the four-byte count, and a limit of 100 lets through the count and 96 of the 124 text
    // bytes.
    const Case cases[] = {
        {"whole frames", frame, SIZE_MAX, SIZE_MAX, SIZE_MAX, ExitCode::Done, true},
        {"one byte per read and write", frame, 1, 1, SIZE_MAX, ExitCode::Done, true},
        {"no data", {}, SIZE_MAX, SIZE_MAX, SIZE_MAX, ExitCode::CountReadFailed, false},
        {"short count", Bytes({8, 0}), 1, SIZE_MAX, SIZE_MAX, ExitCode::CountReadFailed, false},
        {"count 0", Bytes({0, 0, 0, 0, 'a', 0}), SIZE_MAX, SIZE_MAX, SIZE_MAX,
         ExitCode::CountReadFailed, false},
        {"negative count", Bytes({0xFE, 0xFF, 0xFF, 0xFF, 'a', 0}), SIZE_MAX, SIZE_MAX, SIZE_MAX,
         ExitCode::CountReadFailed, false},
        {"short text", shortText, 7, SIZE_MAX, SIZE_MAX, ExitCode::TextReadFailed, false},
        {"largest count, little text", Bytes({0xFF, 0xFF, 0xFF, 0x7F, 't', 0}), SIZE_MAX, SIZE_MAX,
         SIZE_MAX, ExitCode::TextReadFailed, false},
        {"request incomplete", RequestFrame(u"tempDir=a\nhardwareId=b\ninfPath=c\n"), SIZE_MAX,
         SIZE_MAX, SIZE_MAX, ExitCode::RequestIncomplete, false},
        {"count write fails", frame, SIZE_MAX, SIZE_MAX, 3, ExitCode::CountWriteFailed, true},
        {"text write fails", frame, SIZE_MAX, 5, 100, ExitCode::TextWriteFailed, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePipe pipe;
        pipe.input = c.input;
        pipe.readPiece = c.readPiece;
        pipe.writePiece = c.writePiece;
        pipe.writeLimit = c.writeLimit;
        bool installed = false;
        // The function passed in takes the place of the real installation. It records that it was
        // called, which must happen only after a complete request, and its zeroed result gives the
        // report that SuccessReportFrame builds.
        const ExitCode code = RunRequest(pipe, [&](const SetupRequest& request) {
            installed = true;
            EXPECT_EQ(request.hardwareId, L"PCI\\VEN_8086&DEV_1237");
            return SetupResult{};
        });
        EXPECT_EQ(code, c.expected);
        EXPECT_EQ(installed, c.installed);
        if (code == ExitCode::Done) {
            EXPECT_EQ(pipe.output, SuccessReportFrame());
            EXPECT_EQ(pipe.output.size(), 4u + 124u);
        } else if (!c.installed) {
            // Rows that installed and then failed to write may leave part of a frame, so only the
            // rows that stopped earlier are checked for silence.
            EXPECT_TRUE(pipe.output.empty()) << "nothing written";
        }
    }
}

TEST(RunRequestTest, MessageLongerThanTheReadArrivesInPieces) {
    // A request longer than one read of the text (64 KiB): in a message-mode pipe the reads
    // that end inside a message fail with "more data" and still deliver their bytes.
    const std::u16string request =
        kCompleteRequest + u"padding=" + std::u16string(40000, u'x') + u"\n";
    const auto frame = RequestFrame(request);
    const std::vector<std::uint8_t> count(frame.begin(), frame.begin() + 4);
    const std::vector<std::uint8_t> text(frame.begin() + 4, frame.end());
    struct Case {
        const char* name;
        std::vector<std::vector<std::uint8_t>> messages;
        std::vector<PieceEnd> ends;
    };
    // The text is 40082 characters and a NUL, 80166 bytes, so it takes one read of 65536 bytes and
    // one of 14630. In the first row the read of the count also ends inside the message, which
    // adds a MoreData at the front; in the second row the count is a whole message.
    const Case cases[] = {
        {"count and text in one message",
         {frame},
         {PieceEnd::MoreData, PieceEnd::MoreData, PieceEnd::Whole}},
        {"count and text apart",
         {count, text},
         {PieceEnd::Whole, PieceEnd::MoreData, PieceEnd::Whole}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeMessagePipe pipe;
        pipe.messages = c.messages;
        std::wstring read;
        EXPECT_EQ(ReadRequestFrame(pipe, read), ExitCode::Done);
        EXPECT_EQ(read.size(), request.size());
        // Compared with == so that a mismatch does not print both long texts.
        EXPECT_TRUE(read == std::wstring(request.begin(), request.end())) << "the text as sent";
        EXPECT_EQ(pipe.ends, c.ends);
    }
}

TEST(RunRequestTest, ReadThatSucceedsWithNothingCountsAsTheEnd) {
    const auto frame = RequestFrame(kCompleteRequest);
    struct Case {
        const char* name;
        std::size_t available;
        ExitCode expected;
    };
    const Case cases[] = {
        {"inside the count", 2, ExitCode::CountReadFailed},
        {"inside the text", frame.size() - 3, ExitCode::TextReadFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePipe pipe;
        pipe.input.assign(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(c.available));
        // At the end of its input the pipe now reports success with zero bytes. A reader that
        // waited for an error would loop forever here.
        pipe.emptyReadAtEnd = true;
        std::wstring text;
        EXPECT_EQ(ReadRequestFrame(pipe, text), c.expected);
        EXPECT_EQ(pipe.emptyReads, 1u) << "one empty read ends the frame";
    }
}

TEST(RunRequestTest, TextEndsAtFirstNulOrAtTheCount) {
    // A NUL in the middle hides the rest; an odd count leaves its last byte unused; text
    // without any NUL runs to the end of the count.
    std::vector<std::uint8_t> hidden = RequestFrame(u"tempDir=a\nhardwareId=b\ninfPath=c\n");
    hidden.pop_back();
    hidden.pop_back();
    hidden.insert(hidden.end(), {0, 0});
    const auto tail = RequestFrame(u"infSha1=1\n");
    hidden.insert(hidden.end(), tail.begin() + 4, tail.end());
    // The count must cover both parts: 66 bytes of text, a NUL of 2, then 22 bytes of the second
    // text with its NUL, 90 in all. Writing only the first byte is enough because the count stays
    // below 256.
    hidden[0] = static_cast<std::uint8_t>(hidden.size() - 4);

    std::vector<std::uint8_t> noNul = RequestFrame(kCompleteRequest);
    noNul.resize(noNul.size() - 2);
    // 146 bytes of text plus the byte added next make a count of 147, again within one byte.
    noNul[0] = static_cast<std::uint8_t>(noNul.size() - 4 + 1); // odd: one byte more
    noNul.push_back('z');

    struct Case {
        const char* name;
        std::vector<std::uint8_t> input;
        std::wstring text;
    };
    const Case cases[] = {
        {"nul hides the rest", hidden, L"tempDir=a\nhardwareId=b\ninfPath=c\n"},
        {"odd count, no nul", noNul,
         std::wstring(kCompleteRequest.begin(), kCompleteRequest.end())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePipe pipe;
        pipe.input = c.input;
        std::wstring text;
        EXPECT_EQ(ReadRequestFrame(pipe, text), ExitCode::Done);
        EXPECT_EQ(text, c.text);
    }
}

// The text passes through std::wstring, whose characters are 16 or 32 bits wide depending on the
// platform, so the surrogate pair may be joined on reading and must then be split again on
// writing. Comparing the bytes of the frames holds for both widths.
TEST(RunRequestTest, NonAsciiTextSurvivesTheFrames) {
    // A path with a Latin-1 letter and a character outside the BMP (a surrogate pair).
    const std::u16string path = u"C:\\Treiber\\\u00C4\xD83D\xDE00";
    FakePipe pipe;
    pipe.input = RequestFrame(u"tempDir=" + path + u"\n");
    std::wstring text;
    ASSERT_EQ(ReadRequestFrame(pipe, text), ExitCode::Done);
    // The request has only tempDir and is incomplete, but its value can still be used.
    const std::wstring tempDir = ParseRequest(text).request.tempDir;
    FakePipe out;
    ASSERT_EQ(WriteReportFrame(out, tempDir), ExitCode::Done);
    EXPECT_EQ(out.output, RequestFrame(path));
}

} // namespace
