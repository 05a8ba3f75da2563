#pragma once

// Owner types for the driver installer's Win32 handles. Calls that report failure as
// INVALID_HANDLE_VALUE are wrapped with ValidOrNull at the call, so that null is the one
// "no handle" value of every owner.

#include <windows.h>

#include <utility>

/// Owns one system handle (null means none) and releases it with Close when the scope ends.
template <typename Handle, void (*Close)(Handle)>
class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(Handle handle) : value(handle) {}
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    UniqueHandle(UniqueHandle&& other) noexcept : value(std::exchange(other.value, Handle{})) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) {
            Reset(std::exchange(other.value, Handle{}));
        }
        return *this;
    }
    ~UniqueHandle() { Reset(Handle{}); }

    /// The handle, still owned.
    Handle Get() const { return value; }
    /// Whether a handle is held.
    bool Valid() const { return value != Handle{}; }
    /// Releases the held handle and takes another.
    void Reset(Handle handle) {
        if (value != Handle{}) {
            Close(value);
        }
        value = handle;
    }

private:
    Handle value{};
};

inline void CloseFileHandle(HANDLE handle) {
    CloseHandle(handle);
}
inline void CloseFind(HANDLE handle) {
    FindClose(handle);
}
inline void CloseKey(HKEY key) {
    RegCloseKey(key);
}

/// A file or pipe handle.
using UniqueFile = UniqueHandle<HANDLE, CloseFileHandle>;
/// A FindFirstFileW search.
using UniqueFind = UniqueHandle<HANDLE, CloseFind>;
/// A registry key.
using UniqueKey = UniqueHandle<HKEY, CloseKey>;

/// The handle of a call that reports failure as INVALID_HANDLE_VALUE, or null for that.
inline HANDLE ValidOrNull(HANDLE handle) {
    return handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}
/// The same for a key (SetupDiOpenDevRegKey reports failure as INVALID_HANDLE_VALUE).
inline HKEY ValidOrNull(HKEY key) {
    return key == reinterpret_cast<HKEY>(INVALID_HANDLE_VALUE) ? nullptr : key;
}
