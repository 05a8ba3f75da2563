#pragma once

#include <exception>
#include <string>

/// The failure a setup step raises for the user to see. The progress worker hands it to the
/// progress screen's failure action.
class ProcessException : public std::exception {
public:
    explicit ProcessException(std::wstring text) : message(std::move(text)) {}

    /// The text shown to the user.
    std::wstring message;

    const char* what() const noexcept override { return "setup step failed"; }
};

/// One line that says what failed: for a file operation the operation, the path and the
/// system's error (code and text); for a ProcessException its message; otherwise the
/// exception's own text.
std::wstring DescribeFailure(const std::exception& failure);
