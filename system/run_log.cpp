/*
 * Turns each message into one UTF-8 line and passes it to the platform's append under a timed
 * lock. Write takes the current time, formats it with LogTimeStamp, flattens the text with
 * OnOneLine and encodes the whole line before it asks for the mutex, so the lock is held only for
 * the append. LogTimeStamp and DefaultLogName both cut the time into UTC fields with Split.
 */
#include "system/run_log.h"

#include <cstdio>

#include "system/text.h"

namespace {

struct Clock {
    int year, month, day, hour, minute, second, millisecond;
};

Clock Split(std::chrono::system_clock::time_point when) {
    using namespace std::chrono;
    // floor rounds towards the past, so even a time before 1970 leaves a time of day between 0 and
    // 24 hours. Truncation towards zero would make it negative there.
    const auto day = floor<days>(when);
    const year_month_day date(day);
    const hh_mm_ss<milliseconds> time(floor<milliseconds>(when - day));
    return {static_cast<int>(date.year()),
            static_cast<int>(static_cast<unsigned>(date.month())),
            static_cast<int>(static_cast<unsigned>(date.day())),
            static_cast<int>(time.hours().count()),
            static_cast<int>(time.minutes().count()),
            static_cast<int>(time.seconds().count()),
            static_cast<int>(time.subseconds().count())};
}

} // namespace

std::wstring LogTimeStamp(std::chrono::system_clock::time_point when) {
    const Clock c = Split(when);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03dZ", c.year, c.month, c.day,
                  c.hour, c.minute, c.second, c.millisecond);
    return FromUtf8(text);
}

std::wstring DefaultLogName(const std::wstring& systemName,
                            std::chrono::system_clock::time_point when) {
    const Clock c = Split(when);
    char text[40];
    std::snprintf(text, sizeof text, "-uninstall-%04d%02d%02d-%02d%02d%02dZ.log", c.year, c.month,
                  c.day, c.hour, c.minute, c.second);
    return systemName + FromUtf8(text);
}

RunLog::RunLog() = default;

RunLog::RunLog(const std::wstring& logPath) : path(logPath), file(Open(logPath)) {}

RunLog::~RunLog() = default;

bool RunLog::IsOpen() const {
    return file != nullptr;
}

void RunLog::Write(const std::wstring& text) {
    if (!file) {
        return;
    }
    const std::string line =
        ToUtf8(LogTimeStamp(std::chrono::system_clock::now()) + L" " + OnOneLine(text)) + "\n";
    std::unique_lock<std::timed_mutex> lock(mutex, std::chrono::seconds(1));
    if (lock.owns_lock()) {
        Append(*file, line);
    }
}
