#pragma once

// The layout of the resource table that the build generates for a native executable
// (scripts/embed_resources.py); read by resources.cpp.

#include <cstddef>

/// One embedded file: its type ("MOFILE", "RCDATA"), its name and its bytes.
struct EmbeddedResource {
    const char* type;
    const char* name;
    const unsigned char* data;
    std::size_t size;
};

/// Every resource of the executable.
struct EmbeddedResourceTable {
    const EmbeddedResource* entries;
    std::size_t count;
};
