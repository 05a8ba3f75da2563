# Release builds that ship: byte-identical output wherever and whenever they are built, and
# version information for the resource files.
#
# PELLAMOR_REPRODUCIBLE (the windows-release preset turns it on):
#  - the source and build folders are written into the objects as fixed names
#    (-ffile-prefix-map, so __FILE__ in assertions and any debug data name no local folder);
#    Wx.cmake does the same for the toolkit's installed headers;
#  - executables are stripped and their PE headers carry no time stamp.
# Time stamps of __DATE__ / __TIME__ follow SOURCE_DATE_EPOCH, which scripts/release.sh sets.
option(PELLAMOR_REPRODUCIBLE "Build byte-identical, stripped executables without build paths" OFF)

if(PELLAMOR_REPRODUCIBLE)
    # The build folder may lie inside the source folder: its map comes last so that it wins.
    add_compile_options(
        -ffile-prefix-map=${CMAKE_SOURCE_DIR}=/pellamor
        -ffile-prefix-map=${CMAKE_BINARY_DIR}=/pellamor-build)
    add_link_options(-s)
    if(MINGW)
        add_link_options(-Wl,--no-insert-timestamp)
    endif()
endif()

# The version every resource file shows, from project().
set(PELLAMOR_VERSION_HEADER_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/pellamor_version.h.in
    ${PELLAMOR_VERSION_HEADER_DIR}/pellamor_version.h @ONLY)

# pellamor_version_resource(<target>): the target's resource script may include
# "pellamor_version.h".
function(pellamor_version_resource target)
    if(TARGET ${target})
        target_include_directories(${target} PRIVATE ${PELLAMOR_VERSION_HEADER_DIR})
    endif()
endfunction()
