/*
 * Wraps three Windows services so that callers need no raw handles or buffers: COM set-up for a
 * scope, the path of the running executable, and the text of a system error. The two functions
 * report failure through their result: an empty path, or a text with the bare number.
 */
#include "flow/platform.h"

#include <memory>

#include <objbase.h>
#include <windows.h>

ComApartment::ComApartment() {
    // S_FALSE (already initialised on this thread) also needs a matching CoUninitialize.
    const HRESULT result =
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    // Remembered because a failed call, such as one on a thread already in another apartment mode,
    // must not be balanced by CoUninitialize.
    initialized = SUCCEEDED(result);
}

ComApartment::~ComApartment() {
    if (initialized) {
        CoUninitialize();
    }
}

std::wstring OwnExecutablePath() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD size = static_cast<DWORD>(buffer.size());
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), size);
        if (length == 0) {
            return {};
        }
        // A truncated path fills the buffer and gives length == size, so only a smaller length
        // proves that the path is whole.
        if (length < size) {
            buffer.resize(length);
            return buffer;
        }
        // The size doubles from 260 to 33280, past the longest path Windows allows, so a further
        // try would be pointless.
        if (buffer.size() >= 32768) {
            return {};
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::wstring SystemErrorText(int code) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // FormatMessageW allocates the text with LocalAlloc, so LocalFree must release it on both
    // return paths.
    const std::unique_ptr<wchar_t, decltype(&LocalFree)> owner(text, &LocalFree);
    if (length == 0 || text == nullptr) {
        return L"error " + std::to_wstring(code);
    }
    std::wstring message(text, length);
    // System messages end in a full stop and a line break, which would disturb a caller's own
    // sentence.
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                                message.back() == L' ' || message.back() == L'.')) {
        message.pop_back();
    }
    return message;
}
