#pragma once

#include <string>

/// Keeps a COM single-threaded apartment (OLE1 and DDE off) on the calling thread for its
/// lifetime on Windows; does nothing elsewhere.
class ComApartment {
public:
    ComApartment();
    ~ComApartment();
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    bool initialized = false;
};

/// The path of the running executable as the operating system reports it, or "" when it
/// cannot be read. Unlike argv[0] no caller can choose it.
std::wstring OwnExecutablePath();

/// The system's description of an error code (GetLastError on Windows, errno elsewhere).
std::wstring SystemErrorText(int code);
