# The 32-bit Windows program, the one that ships beside the maker's 32-bit
# files, cross-built with Debian's mingw-w64. `cmake --preset windows-x86`
# uses this file.
set(CMAKE_SYSTEM_PROCESSOR x86)
set(ORLIX_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
