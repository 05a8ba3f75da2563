# MinGW-w64 cross compilers from Debian. The -posix variants provide std::thread and std::mutex.
set(CMAKE_C_COMPILER ${PELLAMOR_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PELLAMOR_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${PELLAMOR_MINGW_TRIPLET}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${PELLAMOR_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Test executables run under wine64; 32-bit ones through Wine's WoW64 half (wine32), as 64-bit
# Windows runs them.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh)
