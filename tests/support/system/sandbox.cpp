/*
 * Holds the test helpers that are the same on each platform: path conversion, small file access, a
 * listing for comparing folder trees, and a running program to be found and ended. Paths travel as
 * wide strings and pass through ToFsPath before they reach std::filesystem. RunningCopy relies on
 * the platform's sleeper program and finds its process again by name.
 */
#include "support/system/sandbox.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "system/directory.h"
#include "system/process.h"
#include "system/text.h"

namespace testing_support {

std::filesystem::path ToFsPath(const std::wstring& path) {
    const std::string utf8 = ToUtf8(path);
    // A u8string tells the path that the bytes are UTF-8; a plain string would be read in the
    // system's code page on Windows.
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::wstring FromFsPath(const std::filesystem::path& path) {
    const std::u8string utf8 = path.u8string();
    return FromUtf8(std::string(utf8.begin(), utf8.end()));
}

std::wstring Sandbox::Path(const std::wstring& relative) const {
    std::wstring native = relative;
    // Lets tests write "a/b" everywhere and still get the platform's own separator.
    std::replace(native.begin(), native.end(), L'/', Directory::Separator());
    return Directory(root).Join(native).Path();
}

std::string ReadTextFile(const std::wstring& path) {
    std::ifstream in(ToFsPath(path), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteTextFile(const std::wstring& path, const std::string& content) {
    const std::filesystem::path file = ToFsPath(path);
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary, so the file is written and closed when this statement ends.
    // Earlier content is replaced.
    std::ofstream(file, std::ios::binary) << content;
}

double TimeFactor() {
    const char* text = std::getenv("PELLAMOR_TEST_TIME_FACTOR");
    if (text == nullptr) {
        return 1.0;
    }
    char* end = nullptr;
    const double factor = std::strtod(text, &end);
    // The whole text must be one positive number: "2.5" gives 2.5, while "2x", "0" and "-1" fall
    // back to 1.0.
    return end != text && *end == '\0' && factor > 0 ? factor : 1.0;
}

bool Exists(const std::wstring& path) {
    std::error_code error;
    // Asks about the entry itself, so a link whose target is gone still exists.
    return std::filesystem::exists(std::filesystem::symlink_status(ToFsPath(path), error));
}

void MakeReadOnly(const std::wstring& path) {
    std::filesystem::permissions(ToFsPath(path),
                                 std::filesystem::perms::owner_write |
                                     std::filesystem::perms::group_write |
                                     std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
}

// Two trees with equal listings have the same relative paths, types, permissions and file
// contents. The folder itself gets no line, and a missing folder throws.
std::string ChecksumListing(const std::wstring& folder) {
    namespace fs = std::filesystem;
    const fs::path base = ToFsPath(folder);
    std::vector<std::string> lines;
    for (const auto& entry : fs::recursive_directory_iterator(base)) {
        // Links are not followed: a link is listed by its own type, without size or digest.
        const fs::file_status status = entry.symlink_status();
        std::string line = ToUtf8(FromFsPath(fs::relative(entry.path(), base)));
        line += " type=" + std::to_string(static_cast<int>(status.type()));
        line += " perms=" + std::to_string(static_cast<int>(status.permissions()));
        if (fs::is_regular_file(status)) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::uint64_t digest = 1469598103934665603ull; // FNV-1a
            std::uint64_t size = 0;
            for (char c; in.get(c); ++size) {
                // Unsigned arithmetic wraps at 64 bits, as FNV-1a expects. The cast keeps bytes of
                // 0x80 and above from being sign-extended into the upper bits.
                digest = (digest ^ static_cast<unsigned char>(c)) * 1099511628211ull;
            }
            line += " size=" + std::to_string(size) + " digest=" + std::to_string(digest);
        }
        lines.push_back(line);
    }
    // The iterator gives entries in no fixed order; sorting makes listings comparable.
    std::sort(lines.begin(), lines.end());
    std::string listing;
    for (const std::string& line : lines) {
        listing += line + "\n";
    }
    return listing;
}

// Runs the sleeper under a name of its own. The process is looked up and ended by that name alone,
// so no other running program should have it. copy_file throws when the program file already
// exists.
RunningCopy::RunningCopy(const std::wstring& folder, const std::wstring& programName)
    : name(programName), program(Directory(folder).Join(programName).Path()) {
    std::filesystem::create_directories(ToFsPath(folder));
    std::filesystem::copy_file(ToFsPath(SleeperProgram()), ToFsPath(program));
    // True only once the process also shows up in the process table, so a test can look for it
    // right away.
    started = StartProcess(L"\"" + program + L"\" " + SleeperArguments(60), L"", false) &&
              WaitFor([this] { return Running(); }, 20);
}

RunningCopy::~RunningCopy() {
    ProcessTable table;
    table.Refresh();
    table.Terminate(name);
    // Waits for the process to be gone, because Windows does not delete the file of a running
    // program.
    WaitFor([this] { return !Running(); }, 20);
}

bool RunningCopy::Running() const {
    // A new table for each call, so that the repeated checks of WaitFor see the change.
    ProcessTable table;
    table.Refresh();
    return table.Find(name).has_value();
}

} // namespace testing_support
