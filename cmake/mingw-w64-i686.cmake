# The 32-bit Windows program, the one that ships beside the maker's 32-bit
# files, cross-built with Debian's mingw-w64. `cmake --preset windows-x86`
# uses this file; otherwise as the 64-bit one.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(ORLIX_MINGW_TRIPLET i686-w64-mingw32)
set(CMAKE_C_COMPILER ${ORLIX_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ORLIX_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${ORLIX_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${ORLIX_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
