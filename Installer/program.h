#pragma once

#include <functional>
#include <string>

#include "Installer/install_driver.h"
#include "Installer/pipe.h"

/// Exit codes of the program.
enum class ExitCode : int {
    /// Request handled and report written, whatever the installation's own result.
    Done = 0,
    /// The pipe could not be opened.
    PipeOpenFailed = 1,
    /// The request's byte count could not be read, or it is 0 or above 2147483647.
    CountReadFailed = 2,
    /// The request's text could not be read.
    TextReadFailed = 3,
    /// The request lacks tempDir, hardwareId, infPath or infSha1; no report is written.
    RequestIncomplete = 4,
    /// The report's byte count could not be written.
    CountWriteFailed = 5,
    /// The report's text could not be written.
    TextWriteFailed = 6,
    /// Last resort: an unexpected failure (out of memory, for one) ended the program before a
    /// report could be written; it never ends by an abort.
    UnexpectedFailure = 7,
};

/// Reads one request frame: the 4-byte little-endian byte count and that many bytes of
/// UTF-16LE text. text receives the characters up to the first NUL.
ExitCode ReadRequestFrame(IPipe& pipe, std::wstring& text);

/// Writes the report frame: the byte count of the text with its NUL, then the text and NUL.
ExitCode WriteReportFrame(IPipe& pipe, const std::wstring& text);

/// Serves one request over an open pipe: reads and parses it, runs install on it and writes
/// the report.
ExitCode RunRequest(IPipe& pipe, const std::function<SetupResult(const SetupRequest&)>& install);
