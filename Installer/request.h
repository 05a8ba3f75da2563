#pragma once

#include <string>
#include <string_view>

#include "Installer/install_driver.h"

/// A request parsed from its text.
struct ParsedRequest {
    /// The fields the text sets; the others stay empty (rollback false).
    SetupRequest request;
    /// Whether tempDir, hardwareId, infPath and infSha1 are all non-empty.
    bool complete = false;
};

/// Parses the request text: key=value lines ended by line feeds (the last one may lack it).
/// Keys compare exactly; unknown keys, lines without "=" and lines starting with "=" are
/// ignored; a later line replaces an earlier one; values keep any carriage return.
ParsedRequest ParseRequest(std::wstring_view text);

/// The report text: "systemErrorCode=%d\nerrorCode=%d\nneedRebootAfterDriversInstall=%d".
std::wstring FormatReport(const SetupResult& result);
