/*
 * Finds the running executable through /proc and words errno codes with the standard library's
 * generic category.
 */
#include "system/platform.h"

#include <cstring>
#include <system_error>

#include <unistd.h>

#include "system/text.h"

ComApartment::ComApartment() = default;
ComApartment::~ComApartment() = default;

std::wstring OwnExecutablePath() {
    std::string buffer(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    // readlink cuts a long target without an error, so a completely filled buffer counts as
    // failure.
    if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size()) {
        return {};
    }
    buffer.resize(static_cast<std::size_t>(length));
    return FromUtf8(buffer);
}

std::wstring SystemErrorText(int code) {
    return FromUtf8(std::generic_category().message(code));
}
