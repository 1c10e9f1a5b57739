cmake_minimum_required(VERSION 3.25)
# The program is of the kind its preset builds and self-contained: it
# imports only DLLs that every Windows 7 or later has, never the compiler's
# runtime DLLs (their static forms are linked).
execute_process(COMMAND "${OBJDUMP}" -p "${PROGRAM}"
                RESULT_VARIABLE result OUTPUT_VARIABLE headers ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "objdump failed on ${PROGRAM}: ${errors}")
endif()
# The program's kind: objdump -p opens with "file format <FORMAT>".
if(NOT headers MATCHES "file format ${FORMAT}[\r\n]")
  string(REGEX MATCH "file format [^\r\n]+" found "${headers}")
  message(FATAL_ERROR "${PROGRAM} is not ${FORMAT}: ${found}")
endif()
string(REGEX MATCHALL "DLL Name: [^\r\n]+" lines "${headers}")
if(NOT lines)
  message(FATAL_ERROR "${PROGRAM} lists no imported DLLs")
endif()
set(system_dlls
  kernel32 user32 gdi32 gdiplus windowscodecs shell32 shlwapi advapi32 ole32 oleaut32
  comctl32 comdlg32 version msvcrt oleacc uxtheme msimg32 winmm ntdll)
set(foreign "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^DLL Name: *" "" dll "${line}")
  string(STRIP "${dll}" dll)
  string(TOLOWER "${dll}" name)
  string(REGEX REPLACE "\\.dll$" "" name "${name}")
  if(NOT name IN_LIST system_dlls)
    list(APPEND foreign "${dll}")
  endif()
endforeach()
if(foreign)
  message(FATAL_ERROR "${PROGRAM} imports DLLs that are not the system's: ${foreign}")
endif()
