# The native Windows program: the core, the Win32 services and the Win32 host
# in one self-contained orlix-manuals.exe. The C and C++ runtimes are linked
# statically, so it imports only the system's own DLLs.
include(GoogleTest)
enable_language(RC)
add_link_options(-static -static-libgcc -static-libstdc++)

add_subdirectory(src)
# The texts and the version file beside the program, as on Linux.
add_subdirectory(resources/texts)
# The minimal programs of the benchmarks under Wine.
add_subdirectory(tools/bench/win32)
# The Windows Installer package of the 32-bit program.
include(${CMAKE_CURRENT_LIST_DIR}/WindowsInstaller.cmake)

# Tests run under Wine, each in the build's own Wine prefix (tools/wine/run),
# with GoogleTest built from Debian's sources for the target.
if(ORLIX_BUILD_TESTS)
  enable_testing()
  set(ORLIX_WINEPREFIX ${CMAKE_BINARY_DIR}/wine-prefix CACHE PATH
      "The Wine prefix the Windows tests run in; made on first use")
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/tools/wine/run ${ORLIX_WINEPREFIX})
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  add_subdirectory(tests/win32)
endif()
