# What both mingw-w64 toolchain files share: the target's compilers of the
# posix thread model (GoogleTest needs std::mutex; the program links its
# runtime statically, so it still imports no libwinpthread), its libraries
# and headers only, and the build machine's programs. The including file
# sets CMAKE_SYSTEM_PROCESSOR and ORLIX_MINGW_TRIPLET first.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${ORLIX_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ORLIX_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${ORLIX_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${ORLIX_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
