# The native Windows program, cross-built with Debian's mingw-w64 (64-bit).
# `cmake --preset windows` uses this file.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ORLIX_MINGW_TRIPLET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
