// What the two reading helpers share: owners of COM references, VARIANTs and BSTRs, the COM
// apartment, the words for an object's role, and writing their UTF-8 output.
#pragma once

#include <windows.h>

#include <oleacc.h>

#include <cstdio>
#include <string>
#include <utility>

namespace accessible {

/// Owns one reference of a COM interface.
template <class T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ComPtr(ComPtr&& other) noexcept : pointer(std::exchange(other.pointer, nullptr)) {}
    ~ComPtr() {
        if (pointer != nullptr) {
            pointer->Release();
        }
    }

    T* operator->() const { return pointer; }
    T* Get() const { return pointer; }
    /// For a call that hands out a new reference; the one held before is released.
    T** Out() {
        if (pointer != nullptr) {
            pointer->Release();
            pointer = nullptr;
        }
        return &pointer;
    }

private:
    T* pointer = nullptr;
};

/// Owns a VARIANT's content.
struct Variant {
    Variant() { VariantInit(&value); }
    Variant(const Variant&) = delete;
    Variant& operator=(const Variant&) = delete;
    ~Variant() { VariantClear(&value); }
    VARIANT value;
};

/// Owns a BSTR.
struct Bstr {
    Bstr() = default;
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    ~Bstr() { SysFreeString(text); }
    std::wstring Text() const { return text == nullptr ? std::wstring() : std::wstring(text); }
    BSTR text = nullptr;
};

/// COM for this thread, for the object's lifetime.
struct ComApartment {
    ComApartment() : ok(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    ~ComApartment() {
        if (ok) {
            CoUninitialize();
        }
    }
    bool ok;
};

inline std::wstring RoleWord(long role) {
    switch (role) {
    case ROLE_SYSTEM_PUSHBUTTON:
        return L"push button";
    case ROLE_SYSTEM_CHECKBUTTON:
        return L"check button";
    case ROLE_SYSTEM_COMBOBOX:
        return L"combo box";
    case ROLE_SYSTEM_LINK:
        return L"link";
    case ROLE_SYSTEM_STATICTEXT:
        return L"static text";
    case ROLE_SYSTEM_PROGRESSBAR:
        return L"progress bar";
    case ROLE_SYSTEM_TEXT:
        return L"text";
    case ROLE_SYSTEM_CLIENT:
        return L"client";
    case ROLE_SYSTEM_PANE:
        return L"pane";
    case ROLE_SYSTEM_GRAPHIC:
        return L"graphic";
    case ROLE_SYSTEM_WINDOW:
        return L"window";
    default:
        return L"role " + std::to_wstring(role);
    }
}

inline bool WriteUtf8(const wchar_t* path, const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size,
                        nullptr, nullptr);
    FILE* file = _wfopen(path, L"wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

} // namespace accessible
