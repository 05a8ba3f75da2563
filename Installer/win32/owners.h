#pragma once

#include <windows.h>

#include <utility>

/// Owns one system handle and releases it with Close when the scope ends.
template <typename Handle, auto Close, Handle Invalid>
class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(Handle handle) : value(handle) {}
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    UniqueHandle(UniqueHandle&& other) noexcept : value(std::exchange(other.value, Invalid)) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) {
            Reset(std::exchange(other.value, Invalid));
        }
        return *this;
    }
    ~UniqueHandle() { Reset(Invalid); }

    /// The handle, still owned.
    Handle Get() const { return value; }
    /// Whether a handle is held.
    bool Valid() const { return value != Invalid; }
    /// Releases the held handle and takes another.
    void Reset(Handle handle) {
        if (value != Invalid) {
            Close(value);
        }
        value = handle;
    }

private:
    Handle value = Invalid;
};

// INVALID_HANDLE_VALUE is not a constant expression; these wrappers test for it instead.
inline void CloseFileHandle(HANDLE handle) {
    if (handle != INVALID_HANDLE_VALUE) {
        CloseHandle(handle);
    }
}
inline void CloseFind(HANDLE handle) {
    if (handle != INVALID_HANDLE_VALUE) {
        FindClose(handle);
    }
}
inline void CloseKey(HKEY key) {
    if (key != INVALID_HANDLE_VALUE) {
        RegCloseKey(key);
    }
}

/// A file or pipe handle from CreateFileW (INVALID_HANDLE_VALUE when it failed).
using UniqueFile = UniqueHandle<HANDLE, CloseFileHandle, nullptr>;
/// A FindFirstFileW search.
using UniqueFind = UniqueHandle<HANDLE, CloseFind, nullptr>;
/// A registry key.
using UniqueKey = UniqueHandle<HKEY, CloseKey, nullptr>;
