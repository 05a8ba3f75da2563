/*
 * Wraps COM initialisation for a thread, the path of the running program and the text of a system
 * error code. A ComApartment must be destroyed on the thread that created it, because
 * CoUninitialize acts on the calling thread.
 */
#include "system/platform.h"

#include <objbase.h>
#include <windows.h>

#include "system/win32/unique_handle.h"

ComApartment::ComApartment() {
    // S_FALSE (already initialised on this thread) also needs a matching CoUninitialize.
    const HRESULT result =
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    // Fails when the thread already uses another threading model; such a call must not be balanced
    // by CoUninitialize.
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
        // A length equal to size means the path was cut off, so the buffer doubles from 260 up to
        // 33280 characters before the function gives up.
        if (length < size) {
            buffer.resize(length);
            return buffer;
        }
        if (buffer.size() >= 32768) {
            return {};
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::wstring SystemErrorText(int code) {
    // The buffer is the system's and must be freed whatever the call reports.
    win32::UniqueLocalString text;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(text.Put()), 0, nullptr);
    if (length == 0 || !text) {
        return L"error " + std::to_wstring(code);
    }
    std::wstring message(text.Get(), length);
    // System messages usually end with a full stop and a line break, which would disturb text
    // placed around them.
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                                message.back() == L' ' || message.back() == L'.')) {
        message.pop_back();
    }
    return message;
}
