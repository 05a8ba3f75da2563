#pragma once

// Owner types for the Win32 resources of this library: each closes its resource when it goes.

#include <windows.h>

#include <objbase.h>

#include <utility>

namespace win32 {

/// Owns one resource of type T (null means none) and releases it with Close.
template <typename T, void (*Close)(T)>
class UniqueResource {
public:
    UniqueResource() = default;
    explicit UniqueResource(T resource) : value(resource) {}
    ~UniqueResource() { Reset(); }
    UniqueResource(UniqueResource&& other) noexcept : value(std::exchange(other.value, T{})) {}
    UniqueResource& operator=(UniqueResource&& other) noexcept {
        if (this != &other) {
            Reset(std::exchange(other.value, T{}));
        }
        return *this;
    }
    UniqueResource(const UniqueResource&) = delete;
    UniqueResource& operator=(const UniqueResource&) = delete;

    /// The resource, still owned.
    T Get() const { return value; }
    /// Releases the current resource and returns the slot for a call that fills it.
    T* Put() {
        Reset();
        return &value;
    }
    /// Releases the current resource and takes another.
    void Reset(T resource = T{}) {
        if (value != T{}) {
            Close(value);
        }
        value = resource;
    }
    /// Whether a resource is held.
    explicit operator bool() const { return value != T{}; }

private:
    T value{};
};

inline void CloseKernelHandle(HANDLE handle) {
    ::CloseHandle(handle);
}
inline void CloseRegistryKey(HKEY key) {
    ::RegCloseKey(key);
}
inline void CloseFind(HANDLE find) {
    ::FindClose(find);
}
inline void FreeCoTaskMemory(wchar_t* text) {
    ::CoTaskMemFree(text);
}
inline void FreeSidMemory(PSID sid) {
    ::FreeSid(sid);
}
inline void FreeLocalMemory(wchar_t* text) {
    ::LocalFree(text);
}

/// A kernel object handle (process, thread, snapshot).
using UniqueHandle = UniqueResource<HANDLE, CloseKernelHandle>;
/// An open registry key.
using UniqueHkey = UniqueResource<HKEY, CloseRegistryKey>;
/// A directory search.
using UniqueFind = UniqueResource<HANDLE, CloseFind>;
/// Text allocated by the shell with CoTaskMemAlloc.
using UniqueCoTaskString = UniqueResource<wchar_t*, FreeCoTaskMemory>;
/// Text allocated by the system with LocalAlloc (FormatMessageW).
using UniqueLocalString = UniqueResource<wchar_t*, FreeLocalMemory>;
/// A SID made by AllocateAndInitializeSid.
using UniqueSid = UniqueResource<PSID, FreeSidMemory>;

/// A kernel handle from a call that reports failure as INVALID_HANDLE_VALUE.
inline HANDLE ValidOrNull(HANDLE handle) {
    return handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}

} // namespace win32
