/*
 * Checks the search that finds an INF file under a folder by the digest of its content, using real
 * files written into a Sandbox. IsInfCandidate decides by name alone which files take part, and
 * FindInfByDigest returns the full path of the first candidate whose digest matches, or an empty
 * string. The tests take the expected digest from the same bytes they write, so a match shows that
 * the whole content was read.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Installer/files.h"
#include "Installer/inf_search.h"
#include "Installer/sha1.h"
#include "installer/digest.h"
#include "sandbox.h"
#include "unreadable_file.h"

namespace {

std::wstring Lower(std::wstring text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](wchar_t c) { return c >= L'A' && c <= L'Z' ? c - L'A' + L'a' : c; });
    return text;
}

const std::string kDriver = "[Version]\r\nClass=Display\r\n";

TEST(InfCandidateTest, NameRule) {
    struct Case {
        const wchar_t* name;
        bool candidate;
    };
    // Every accepted name contains .inf or .INF somewhere, in one of exactly these two spellings:
    // a.Inf.inf passes through its second extension, while a.Inf.txt has neither.
    const Case cases[] = {
        {L"a.inf", true},
        {L"a.INF", true},
        {L"a.b.inf", true},
        {L"a.info", true},
        {L"x.inf_backup", true},
        {L".inf", true},
        {L"a.Inf", false},
        {L"inf", false},
        {L"inf.txt", false},
        {L"a.txt", false},
        {L"a.iNF", false},
        {L"a.i.n.f", false},
        // The part after the first dot counts, not the last extension.
        {L"a.inf.txt", true},
        {L"a.INF.bak", true},
        {L"a.Inf.inf", true},
        {L"inf.b.txt", false},
        {L"a.Inf.txt", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsInfCandidate(c.name), c.candidate)
            << std::string(c.name, c.name + wcslen(c.name));
    }
}

TEST(FindInfByDigestTest, FileOfManyReadPiecesHasTheDigestOfItsWholeContent) {
    Sandbox sandbox;
    std::string content(2 * kFileReadPiece + 1234, '\0');
    // Byte i is i * 131 % 251, so the content starts 0, 131, 11 and repeats only after 251 bytes.
    for (std::size_t i = 0; i < content.size(); ++i) {
        content[i] = static_cast<char>(i * 131 % 251);
    }
    const auto big = sandbox.Write("big.inf", content);
    std::size_t pieces = 0;
    ReadFileInPieces(big.wstring(), [&](const std::uint8_t*, std::size_t size) {
        EXPECT_LE(size, kFileReadPiece);
        ++pieces;
    });
    EXPECT_GE(pieces, 3u);
    EXPECT_EQ(FindInfByDigest(sandbox.Root().wstring(), DigestOf(content)), big.wstring());
}

TEST(FindInfByDigestTest, FirstMatchOfTheDepthFirstWalk) {
    Sandbox sandbox;
    // Same content everywhere it matters: a non-candidate name at the top, a match deep in
    // the first folder and one in a later file of the top folder.
    sandbox.Write("a.txt", kDriver);
    sandbox.Write("b.inf", "something else");
    const auto deep = sandbox.Write("m/n/deep.inf", kDriver);
    sandbox.Write("z.inf", kDriver);
    const std::wstring root = sandbox.Root().wstring();

    // The walk passes over a.txt for its name and b.inf for its content, then must enter m before
    // it comes to z.inf.
    EXPECT_EQ(FindInfByDigest(root, DigestOf(kDriver)), deep.wstring());
    EXPECT_EQ(FindInfByDigest(root, Lower(DigestOf(kDriver))), deep.wstring()) << "lower case";
    EXPECT_EQ(FindInfByDigest(root, DigestOf("nothing")), L"");
    EXPECT_EQ(FindInfByDigest(root, L""), L"");
    // ParseRequest keeps a carriage return in a value, so a digest line that ends in one finds no
    // file; only letter case is forgiven.
    EXPECT_EQ(FindInfByDigest(root, DigestOf(kDriver) + L"\r"), L"") << "compared exactly";
    EXPECT_EQ(FindInfByDigest((sandbox.Root() / "missing").wstring(), DigestOf(kDriver)), L"");
}

TEST(FindInfByDigestTest, MixedCaseExtensionIsNoCandidate) {
    Sandbox sandbox;
    sandbox.Write("pkg/driver.Inf", kDriver);
    EXPECT_EQ(FindInfByDigest(sandbox.Root().wstring(), DigestOf(kDriver)), L"");
}

TEST(FindInfByDigestTest, UnreadableCandidateHashesAsEmpty) {
    Sandbox sandbox;
    const auto locked = sandbox.Write("a.inf", kDriver);
    const auto holder = MakeUnreadable(locked);
    const std::wstring root = sandbox.Root().wstring();
    // An unreadable file takes part as if it had no content: the digest of the bytes written
    // misses, the digest of nothing returns its path.
    EXPECT_EQ(FindInfByDigest(root, DigestOf(kDriver)), L"");
    EXPECT_EQ(FindInfByDigest(root, DigestOf("")), locked.wstring());
}

TEST(FindInfByDigestTest, PathsBeyond260CharactersAreSkipped) {
    Sandbox sandbox;
    const std::wstring root = sandbox.Root().wstring();
    // A folder whose files x.inf end exactly at 259 characters (fits with its NUL), and one
    // whose files end at 260.
    auto folderOfLength = [&](std::size_t length, wchar_t fill) {
        std::filesystem::path folder = sandbox.Root();
        // Adds folder names of at most 100 characters until the path has the wanted length,
        // leaving one character for the separator each time. From a root of 20 characters to 253,
        // the names have 100, 100 and 30 characters: 20 + 101 + 101 + 31 = 253.
        while (folder.wstring().size() < length) {
            const std::size_t left = length - folder.wstring().size() - 1;
            folder /= std::wstring(std::min<std::size_t>(left, 100), fill);
        }
        return folder;
    };
    const auto fits = folderOfLength(259 - 6, L'a');
    const auto tooLong = folderOfLength(260 - 6, L'b');
    ASSERT_EQ((fits / L"x.inf").wstring().size(), 259u);
    ASSERT_EQ((tooLong / L"x.inf").wstring().size(), 260u);

    std::filesystem::create_directories(tooLong);
    sandbox.Write(std::filesystem::relative(tooLong / L"x.inf", sandbox.Root()), kDriver);
    EXPECT_EQ(FindInfByDigest(root, DigestOf(kDriver)), L"");

    // The fitting path is added only now, so the empty result above is due to the overlong path
    // alone.
    std::filesystem::create_directories(fits);
    sandbox.Write(std::filesystem::relative(fits / L"x.inf", sandbox.Root()), kDriver);
    EXPECT_EQ(FindInfByDigest(root, DigestOf(kDriver)), (fits / L"x.inf").wstring());
}

} // namespace
