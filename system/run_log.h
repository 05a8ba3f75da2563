#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <string>

/// The removal log an administrator asks for: UTF-8 text lines, each starting with its time
/// stamp (UTC), appended to one file, so that several runs can share it. Each line goes to the
/// system in one write as it happens, so a run that is killed leaves its log up to that point.
/// A log without a file writes nothing. Safe from any thread.
class RunLog {
public:
    /// A log that writes nothing.
    RunLog();
    /// Opens path for appending, creating the file when it is missing. A link at the last
    /// component and anything but a plain file are refused. Throws FileError.
    explicit RunLog(const std::wstring& path);
    ~RunLog();
    RunLog(const RunLog&) = delete;
    RunLog& operator=(const RunLog&) = delete;

    /// Whether a file is open.
    bool IsOpen() const;
    /// The file's path as given; empty without a file.
    const std::wstring& Path() const { return path; }
    /// Writes one line: the time stamp, a blank and text, control characters shown as '?'
    /// (OnOneLine), so that no path can begin a line of its own. A line that cannot get its turn
    /// within a second (another thread stuck in a write) or cannot be written is dropped: the
    /// log never stops or fails the run.
    void Write(const std::wstring& text);

    /// The platform's open file.
    struct File;
    struct FileDeleter {
        void operator()(File* file) const;
    };

private:
    /// Opens the file (platform); throws FileError.
    static File* Open(const std::wstring& path);
    /// Writes bytes at the file's end in one call (platform); failures are ignored.
    static void Append(File& file, const std::string& bytes);

    std::wstring path;
    std::unique_ptr<File, FileDeleter> file;
    std::timed_mutex mutex;
};

/// A line's time stamp: "YYYY-MM-DD HH:MM:SS.mmmZ" (UTC).
std::wstring LogTimeStamp(std::chrono::system_clock::time_point when);

/// The name of a log the command line asked for without a file: the product's system name,
/// "-uninstall-" and the time "YYYYMMDD-HHMMSSZ" (UTC), ".log".
std::wstring DefaultLogName(const std::wstring& systemName,
                            std::chrono::system_clock::time_point when);
