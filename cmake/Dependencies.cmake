# Every dependency is a Debian package, found the CMake way. The package names
# live in tools/debian-packages.txt.
find_package(PkgConfig REQUIRED)
find_package(LibXml2 REQUIRED)
pkg_check_modules(GIO REQUIRED IMPORTED_TARGET gio-2.0)
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb)
find_package(ICU REQUIRED COMPONENTS uc)
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets Svg)
# The artwork tools and the tests read the pictures with zlib; the Qt host
# inflates them with libdeflate, in a fraction of zlib's instructions.
find_package(ZLIB REQUIRED)
pkg_check_modules(LIBDEFLATE REQUIRED IMPORTED_TARGET libdeflate)
# The Qt host asks fontconfig, which Qt loads anyway, what Qt's font
# database would, without the font engine Qt makes for each answer.
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
find_package(Threads REQUIRED)
# Qt6::GuiPrivate (qt6-base-private-dev) gives the window system's native
# handles, which the startup tokens on Wayland need.
include(${CMAKE_CURRENT_LIST_DIR}/Wayland.cmake)
if(ORLIX_BUILD_TESTS)
  find_package(GTest REQUIRED)
  # The end-to-end tests read the window as a screen reader does.
  pkg_check_modules(ATSPI REQUIRED IMPORTED_TARGET atspi-2)
endif()
