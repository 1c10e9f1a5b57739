# Where the desktop finds the launcher, and the Debian package.
#
# The program keeps its folder below the prefix (/opt); the desktop entry,
# the icons, the AppStream metadata, the manual page and the command on the
# PATH go where desktops and software centres look, in the system's /usr.
# Those folders are relative to the prefix by default, so an installation
# into a fake machine's opt (`--prefix <root>/opt`) or below DESTDIR keeps
# them inside that machine; an absolute value is taken as it is.
set(ORLIX_SYSTEM_DATA_DIR "../usr/share" CACHE STRING
    "The system data folder, relative to the installation prefix or absolute")
set(ORLIX_SYSTEM_BIN_DIR "../usr/bin" CACHE STRING
    "The folder of the orlix-manuals command, relative to the installation prefix or absolute")

set(ORLIX_DESKTOP_ID "com.orlix.ManualLauncher")
# The Debian package is built as the distribution builds its own: with the
# flags of dpkg-buildflags and every hardening feature it knows (stack
# protector, _FORTIFY_SOURCE, RELRO and immediate binding), and those newer
# dpkg adds (control-flow and stack clash protection). `./run package`
# configures its own tree so; any other build keeps its plain flags.
option(ORLIX_DEBIAN_BUILD_FLAGS "Build with the flags of dpkg-buildflags, hardening=+all" OFF)
if(ORLIX_DEBIAN_BUILD_FLAGS)
  foreach(kind CPPFLAGS CFLAGS CXXFLAGS LDFLAGS)
    # Run from the sources, whose path the file prefix map takes out.
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
              dpkg-buildflags --get ${kind}
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
      OUTPUT_VARIABLE orlix_deb_${kind} OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE orlix_deb_result)
    if(NOT orlix_deb_result EQUAL 0)
      message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed (is dpkg-dev installed?)")
    endif()
  endforeach()
  set(orlix_deb_compile "${orlix_deb_CPPFLAGS} ${orlix_deb_CXXFLAGS}")
  set(orlix_deb_link "${orlix_deb_LDFLAGS}")
  # Control-flow protection (CET) on x86-64, which Debian's dpkg adds only
  # from 1.22 on. Debian 12's C library start files are built without it and
  # carry no note, so the linker drops the marking the rest of the program
  # has; it is set outright then. Their calls and returns pair, as a shadow
  # stack wants; their _init lacks the IBT landing pad, which no Linux
  # kernel enforces for programs.
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$" AND
     NOT orlix_deb_compile MATCHES "-fcf-protection")
    set(orlix_cet_probe "${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/orlix-cet-probe")
    file(WRITE "${orlix_cet_probe}.cpp" "int main() { return 0; }\n")
    execute_process(
      COMMAND ${CMAKE_CXX_COMPILER} -fcf-protection "${orlix_cet_probe}.cpp" -o "${orlix_cet_probe}"
      RESULT_VARIABLE orlix_cet_built OUTPUT_QUIET ERROR_QUIET)
    if(orlix_cet_built EQUAL 0)
      string(APPEND orlix_deb_compile " -fcf-protection")
      execute_process(COMMAND readelf -n "${orlix_cet_probe}"
        OUTPUT_VARIABLE orlix_cet_notes ERROR_QUIET)
      if(NOT orlix_cet_notes MATCHES "x86 feature: IBT, SHSTK")
        string(APPEND orlix_deb_link " -Wl,-z,ibt -Wl,-z,shstk")
      endif()
    endif()
  endif()
  # Stack clash protection, which dpkg adds only from 1.22 on: a large or
  # variable stack allocation then probes every page, so it can't jump over
  # the guard page into another mapping.
  if(NOT orlix_deb_compile MATCHES "-fstack-clash-protection")
    include(CheckCXXCompilerFlag)
    check_cxx_compiler_flag(-fstack-clash-protection ORLIX_HAS_STACK_CLASH_PROTECTION)
    if(ORLIX_HAS_STACK_CLASH_PROTECTION)
      string(APPEND orlix_deb_compile " -fstack-clash-protection")
    endif()
  endif()
  string(APPEND CMAKE_CXX_FLAGS " ${orlix_deb_compile}")
  # The generated Wayland glue is C.
  string(REPLACE "${orlix_deb_CXXFLAGS}" "${orlix_deb_CFLAGS}" orlix_deb_c_compile
                 "${orlix_deb_compile}")
  string(APPEND CMAKE_C_FLAGS " ${orlix_deb_c_compile}")
  foreach(type EXE SHARED MODULE)
    string(APPEND CMAKE_${type}_LINKER_FLAGS " ${orlix_deb_link}")
  endforeach()
endif()

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "orlix-manuals")
set(CPACK_PACKAGE_VENDOR "ORLIX Corporation")
set(CPACK_PACKAGE_CONTACT "ORLIX Corporation <support@orlix.example>")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "manuals of the installed ORLIX products")
set(CPACK_PACKAGE_DESCRIPTION
    "The ORLIX manual launcher lists the ORLIX products installed on this\n"
    "computer and opens their manuals in the user's language, or offers them\n"
    "from the ORLIX web site when they are not installed.")
list(JOIN CPACK_PACKAGE_DESCRIPTION "" CPACK_PACKAGE_DESCRIPTION)
set(CPACK_PACKAGING_INSTALL_PREFIX "/opt")
# Stripped as Debian strips, by cmake/PackagingStrip.cmake.
set(CPACK_STRIP_FILES OFF)
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/PackagingStrip.cmake")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "misc")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${ORLIX_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The libraries come from the binaries. The Qt plugins loaded at run time
# are wanted, not needed: without the Wayland platform Qt runs on XWayland
# (the X11 one comes with libqt6gui6), and the window's pictures are
# rendered at build time, so SVG only serves the desktop's icon theme in
# the message box. Qt's translations give its own buttons in the user's
# language where the launcher's texts don't; without them they are
# English. Japanese, Chinese and Korean need a CJK font, which the desktop
# may lack: without one they show boxes. A PDF viewer opens the manuals.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "qt6-wayland, qt6-svg-plugins | libqt6svg6, qt6-translations-l10n, fonts-noto-cjk, pdf-viewer")
# The window host reaches Qt's Wayland connection through Qt's private
# interface, which holds for this one Qt release only.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-base-abi (= ${Qt6_VERSION})")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    "${PROJECT_SOURCE_DIR}/resources/desktop/debian/postinst"
    "${PROJECT_SOURCE_DIR}/resources/desktop/debian/postrm")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_CURRENT_LIST_DIR}/PackagingProject.cmake")

include(CPack)

# The package's tree checks the package it builds: its layout, dependencies,
# maintainer scripts, hardening, and the verdicts of lintian and the desktop
# files' validators (tests/install/package_test.sh).
if(ORLIX_DEBIAN_BUILD_FLAGS)
  enable_testing()
  add_test(NAME debian_package
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/install/package_test.sh ${PROJECT_BINARY_DIR}
            ${PROJECT_BINARY_DIR}/package-test)
  set_tests_properties(debian_package PROPERTIES TIMEOUT 600)
endif()
