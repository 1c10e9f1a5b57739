# The installation into a fake root and the Debian package.

# Installs the build with DESTDIR, validates the desktop files and starts
# the installed launcher through its desktop entry under an Xvfb of its own.
# It runs the real launcher, whose single-instance marker is machine-wide.
add_executable(test_install ${CMAKE_CURRENT_LIST_DIR}/installation_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../e2e/process.cpp ${CMAKE_CURRENT_LIST_DIR}/../e2e/x_display.cpp)
target_link_libraries(test_install PRIVATE orlix_fixtures GTest::gtest_main GTest::gmock)
target_compile_definitions(test_install PRIVATE ORLIX_INSTALL_BUILD_DIR="${PROJECT_BINARY_DIR}"
  ORLIX_INSTALL_VERSION="${PROJECT_VERSION}")
# Everything it installs is built first.
add_dependencies(test_install orlix-manuals orlix_qt_host orlix_desktop_files orlix_artwork)
orlix_warnings(test_install)
gtest_discover_tests(test_install DISCOVERY_TIMEOUT 60 PROPERTIES RUN_SERIAL TRUE TIMEOUT 300)

# The Debian package is checked in its own tree, built with Debian's flags
# (cmake/Packaging.cmake, `./run package`).

# The Windows program and its installer signed as `./run package windows`
# signs them, with a throw-away certificate; skipped while they are not built.
add_test(NAME windows_signing
  COMMAND bash ${PROJECT_SOURCE_DIR}/tests/install/signing_test.sh ${PROJECT_SOURCE_DIR}
          ${CMAKE_CURRENT_BINARY_DIR}/signing-test
          ${ORLIX_WINDOWS_X86_BUILD_DIR}/src/platform/win32/orlix-manuals.exe
          ${ORLIX_WINDOWS_X86_BUILD_DIR}/orlix-manuals-${PROJECT_VERSION}-x86.msi)
set_tests_properties(windows_signing PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
