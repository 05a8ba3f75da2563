# Chooses the platform backend: every subsystem with platform code keeps one implementation
# file per platform in <subsystem>/win32 and <subsystem>/posix.
if(WIN32)
    set(PELLAMOR_PLATFORM win32)
else()
    set(PELLAMOR_PLATFORM posix)
endif()

if(MINGW)
    # One self-contained executable: no MinGW runtime DLLs next to it.
    add_link_options(-static -static-libgcc -static-libstdc++)
    add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
endif()

# Adds the sources of the chosen backend: pellamor_platform_sources(target file...) adds
# <dir>/<platform>/<file> for each file.
function(pellamor_platform_sources target)
    foreach(file IN LISTS ARGN)
        target_sources(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/${PELLAMOR_PLATFORM}/${file})
    endforeach()
endfunction()
