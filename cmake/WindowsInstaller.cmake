# The Windows Installer package of the 32-bit program, built with Debian's
# wixl: `cmake --build --preset windows-x86 --target msi`. It packs what
# `cmake --install` installs, staged afresh each time
# (cmake/WindowsInstallerPack.cmake), so it never holds more or less.
# CPack has no wixl generator.
if(NOT CMAKE_SIZEOF_VOID_P EQUAL 4)
  return()
endif()

find_program(ORLIX_WIXL wixl)
find_program(ORLIX_MSIBUILD msibuild)
find_program(ORLIX_FAKETIME faketime)
if(NOT ORLIX_WIXL OR NOT ORLIX_MSIBUILD OR NOT ORLIX_FAKETIME)
  message(STATUS "No Windows installer: wixl, msibuild (msitools) or faketime is missing")
  return()
endif()

set(ORLIX_MSI_FILE ${CMAKE_BINARY_DIR}/orlix-manuals-${PROJECT_VERSION}-x86.msi)
# What every pack of this build is given, beside its work folder and output.
set(ORLIX_MSI_PACK_DEFINITIONS
    -DBUILD_DIR=${CMAKE_BINARY_DIR}
    -DVERSION=${PROJECT_VERSION}
    "-DPROGRAM=${ORLIX_PROGRAM_DIR}/$<TARGET_FILE_NAME:orlix-manuals>"
    "-DPROGRAM_DIR=${ORLIX_PROGRAM_DIR}"
    "-DPUBLISHER=ORLIX Corporation"
    -DHOMEPAGE=${ORLIX_HOMEPAGE}
    -DSIGN=${PROJECT_SOURCE_DIR}/tools/windows/sign
    -DWIXL=${ORLIX_WIXL} -DMSIBUILD=${ORLIX_MSIBUILD} -DFAKETIME=${ORLIX_FAKETIME})
set(ORLIX_MSI_PACK_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/WindowsInstallerPack.cmake)
add_custom_target(msi
  COMMAND ${CMAKE_COMMAND} ${ORLIX_MSI_PACK_DEFINITIONS}
          -DWORK_DIR=${CMAKE_BINARY_DIR}/msi
          -DOUTPUT=${ORLIX_MSI_FILE}
          -P ${ORLIX_MSI_PACK_SCRIPT}
  DEPENDS orlix-manuals
  BYPRODUCTS ${ORLIX_MSI_FILE}
  COMMENT "Packing the Windows installer ${ORLIX_MSI_FILE}"
  VERBATIM)
