# Project-wide warnings; CMAKE_COMPILE_WARNING_AS_ERROR (set by the presets) turns them into
# errors. Third-party code added with add_subdirectory gets them removed again.
add_library(pellamor_warnings INTERFACE)
target_compile_options(pellamor_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align -Woverloaded-virtual
    -Wnull-dereference -Wimplicit-fallthrough -Wformat=2)

# Sanitizers for the native debug presets.
set(PELLAMOR_SANITIZE "" CACHE STRING "Sanitizers to build with: address,undefined or thread")
if(PELLAMOR_SANITIZE)
    add_compile_options(-fsanitize=${PELLAMOR_SANITIZE} -fno-omit-frame-pointer
                        -fno-sanitize-recover=all)
    add_link_options(-fsanitize=${PELLAMOR_SANITIZE})
endif()
