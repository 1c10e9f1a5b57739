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
# The launcher's page on the maker's site, beside its manual servers; the
# AppStream metadata's screenshots are below it.
set(ORLIX_HOMEPAGE "https://www.orlix.example/manual-launcher/" CACHE STRING
    "The launcher's web page, ending in /")

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "orlix-manuals")
set(CPACK_PACKAGE_VENDOR "ORLIX")
set(CPACK_PACKAGE_CONTACT "ORLIX <support@orlix.example>")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "manuals of the installed ORLIX products")
set(CPACK_PACKAGE_DESCRIPTION
    "The ORLIX manual launcher lists the ORLIX products installed on this\n"
    "computer and opens their manuals in the user's language, or offers them\n"
    "from the ORLIX web site when they are not installed.")
list(JOIN CPACK_PACKAGE_DESCRIPTION "" CPACK_PACKAGE_DESCRIPTION)
set(CPACK_PACKAGING_INSTALL_PREFIX "/opt")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "misc")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The Qt plugins are loaded at run time, so the dynamic linker never sees
# them: the X11 platform, the Wayland platform, SVG pictures and icons, and
# Qt's own texts for its standard buttons.
# (libqt6gui6, which holds the X11 one, comes from the libraries already.)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-wayland, libqt6svg6, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    "${PROJECT_SOURCE_DIR}/resources/desktop/debian/postinst"
    "${PROJECT_SOURCE_DIR}/resources/desktop/debian/postrm")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_CURRENT_LIST_DIR}/PackagingProject.cmake")

include(CPack)
