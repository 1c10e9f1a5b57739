# Fails when the core's folders include against their order, when a file of
# the core or an interface of src/platform/ includes a header of an operating
# system, a toolkit or a library that only a platform may use, or when the Qt
# host reaches past Qt and its window systems to the operating system.
#
#   cmake -DSOURCE_DIR=<src> -P check_layers.cmake
cmake_minimum_required(VERSION 3.25)

# The ladder, lowest first: a folder includes its own folder and the ones
# below it, the platform's interfaces (platform/*.h, never a platform's own
# folder) and the C++ standard library. The interfaces include only each
# other and the standard library.
set(allowed_common common)
set(allowed_catalogue common catalogue)
set(allowed_opening common catalogue opening)
set(allowed_window common catalogue opening window)
set(allowed_version common catalogue opening window version)
set(allowed_startup common catalogue opening window version startup)
set(core_folders common catalogue opening window version startup)

# Named so that the failure says what was pulled in.
set(posix_headers
  "poll\\.h" "signal\\.h" "pthread\\.h" "unistd\\.h" "fcntl\\.h" "dirent\\.h" "dlfcn\\.h"
  "pwd\\.h" "grp\\.h" "fnmatch\\.h" "glob\\.h" "termios\\.h" "syslog\\.h" "spawn\\.h"
  "sched\\.h" "semaphore\\.h" "netdb\\.h" "libgen\\.h" "utime\\.h" "utmpx\\.h" "iconv\\.h"
  "langinfo\\.h" "nl_types\\.h" "wordexp\\.h" "ftw\\.h" "mqueue\\.h" "aio\\.h" "ifaddrs\\.h"
  "regex\\.h" "strings\\.h" "link\\.h" "elf\\.h" "endian\\.h" "execinfo\\.h" "getopt\\.h"
  "mntent\\.h" "malloc\\.h" "alloca\\.h" "err\\.h" "error\\.h" "features\\.h"
  "sys/.*" "netinet/.*" "arpa/.*" "net/.*" "linux/.*" "asm/.*" "bits/.*")
set(win32_headers
  "win[a-z0-9_]*\\.h" "ws2[a-z0-9_]*\\.h" "shl[a-z]*\\.h" "shellapi\\.h" "shobjidl[a-z_]*\\.h"
  "shtypes\\.h" "knownfolders\\.h" "commctrl\\.h" "commdlg\\.h" "ole[a-z0-9]*\\.h"
  "objbase\\.h" "objidl\\.h" "combaseapi\\.h" "unknwn\\.h" "comdef\\.h" "comip\\.h"
  "comutil\\.h" "atl[a-z]*\\.h" "afx[a-z]*\\.h" "msxml[^/]*" "mlang\\.h" "dwmapi\\.h"
  "uxtheme\\.h" "gdiplus[^/]*" "iphlpapi\\.h" "psapi\\.h" "tlhelp32\\.h" "userenv\\.h"
  "lmcons\\.h" "sddl\\.h" "aclapi\\.h" "accctrl\\.h" "wtsapi32\\.h" "versionhelpers\\.h"
  "strsafe\\.h" "mmsystem\\.h" "richedit\\.h" "propkey\\.h" "propvarutil\\.h" "dbghelp\\.h"
  "ntsecapi\\.h" "tchar\\.h" "io\\.h" "direct\\.h" "process\\.h" "conio\\.h" "crtdbg\\.h"
  "share\\.h")
set(library_headers
  "Q[A-Za-z0-9_]*" "Qt[A-Za-z0-9_]*/.*" "q[a-z0-9_]*\\.h"
  "glib[^/]*" "glib/.*" "gio/.*" "gobject/.*" "gmodule[^/]*" "gtk/.*" "gdk/.*"
  "libxml/.*" "libxslt/.*" "unicode/.*" "xcb/.*" "X11/.*" "xkbcommon/.*" "dbus/.*")
list(JOIN posix_headers "|" posix)
list(JOIN win32_headers "|" win32)
list(JOIN library_headers "|" libraries)
set(forbidden "^(${posix}|${win32}|${libraries})$")

set(include_line "^[ \t]*#[ \t]*include")
set(include_parts "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")

set(failures "")

# Checks the includes of `file`, in folder `area`, against the folders in
# `allowed`.
function(check_file file area allowed)
  file(RELATIVE_PATH shown "${SOURCE_DIR}" "${file}")
  file(STRINGS "${file}" lines REGEX "${include_line}")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "${include_parts}")
      list(APPEND failures "${shown}: an include the check can't read: ${line}")
      continue()
    endif()
    set(bracket "${CMAKE_MATCH_1}")
    set(name "${CMAKE_MATCH_2}")
    # The Qt host is a module of Qt: it reaches the machine through Qt and the
    # window systems' own libraries, never through POSIX, and knows the core
    # only through the platform's interfaces.
    if(area STREQUAL "platform/qt")
      if(name MATCHES "^(${posix}|${win32})$")
        list(APPEND failures "${shown}: operating-system header ${name} in the Qt host")
      elseif(bracket STREQUAL "\"" AND NOT name MATCHES "^platform/(qt/)?[^/]+\\.h$"
             AND NOT name MATCHES "^[a-z0-9-]+-client-protocol\\.h$")
        list(APPEND failures "${shown}: ${name} is neither the Qt host's nor an interface")
      endif()
      continue()
    endif()
    if(name MATCHES "${forbidden}")
      list(APPEND failures "${shown}: platform header ${name}")
    elseif(bracket STREQUAL "<")
      # The C++ standard library's headers have neither a folder nor a suffix.
      if(NOT name MATCHES "^[a-z_0-9]+$")
        list(APPEND failures "${shown}: ${name} is no C++ standard header")
      endif()
    elseif(name MATCHES "^platform/[^/]+\\.h$")
      # One of the platform's interfaces.
    elseif(name MATCHES "^platform/")
      list(APPEND failures "${shown}: ${name} belongs to one platform")
    else()
      string(REGEX MATCH "^[^/]*" folder "${name}")
      if(NOT name MATCHES "/")
        list(APPEND failures "${shown}: ${name} is not written from src/")
      elseif(NOT folder IN_LIST allowed)
        list(APPEND failures
             "${shown}: ${name} is not on ${area}/'s step of the ladder or below it")
      endif()
    endif()
  endforeach()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

# A folder that is not on the ladder would go unchecked.
file(GLOB entries LIST_DIRECTORIES true RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*")
foreach(entry IN LISTS entries)
  if(IS_DIRECTORY "${SOURCE_DIR}/${entry}" AND NOT entry STREQUAL "platform"
     AND NOT entry IN_LIST core_folders)
    list(APPEND failures "${entry}/: a folder that is not on the ladder")
  endif()
endforeach()

foreach(folder IN LISTS core_folders)
  file(GLOB_RECURSE files "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
  foreach(file IN LISTS files)
    check_file("${file}" "${folder}" "${allowed_${folder}}")
  endforeach()
endforeach()

file(GLOB interfaces "${SOURCE_DIR}/platform/*.h")
foreach(file IN LISTS interfaces)
  check_file("${file}" "platform" "")
endforeach()

file(GLOB_RECURSE host_files "${SOURCE_DIR}/platform/qt/*.h" "${SOURCE_DIR}/platform/qt/*.cpp")
foreach(file IN LISTS host_files)
  check_file("${file}" "platform/qt" "")
endforeach()

if(NOT interfaces OR NOT host_files OR NOT EXISTS "${SOURCE_DIR}/common")
  list(APPEND failures "no core found in ${SOURCE_DIR}")
endif()

if(failures)
  list(JOIN failures "\n" report)
  message(FATAL_ERROR "Includes against the layers:\n${report}")
endif()
message(STATUS "Every core folder includes only its own and lower folders, the platform's "
               "interfaces and the standard library; no platform header anywhere in the core, "
               "and no operating-system header in the Qt host.")
