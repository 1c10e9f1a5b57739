cmake_minimum_required(VERSION 3.25)
# The program's application manifest (RT_MANIFEST 1) read back: well-formed
# XML of the program's architecture that names Windows 7, 8, 8.1 and 10/11,
# asks for per-monitor DPI awareness (version 2, then the older forms),
# Common Controls 6, and runs as the invoker.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(manifest_file "${WORK}/manifest.xml")
execute_process(COMMAND "${WRESTOOL}" -x --raw -t 24 -n 1 -o "${manifest_file}" "${PROGRAM}"
                RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0 OR NOT EXISTS "${manifest_file}")
  message(FATAL_ERROR "wrestool found no manifest 1 in ${PROGRAM}: ${errors}")
endif()
execute_process(COMMAND "${XMLLINT}" --noout "${manifest_file}"
                RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "The manifest is not well-formed XML: ${errors}")
endif()
file(READ "${manifest_file}" manifest)
file(REMOVE_RECURSE "${WORK}")

set(failures "")
function(expect what pattern)
  if(NOT manifest MATCHES "${pattern}")
    set(failures "${failures}\n  ${what}" PARENT_SCOPE)
  endif()
endfunction()

string(REGEX MATCH "<assemblyIdentity [^>]*name=\"ORLIX.ManualLauncher\"[^>]*>" identity
       "${manifest}")
expect("the program's identity" "<assemblyIdentity [^>]*name=\"ORLIX.ManualLauncher\"")
if(NOT identity MATCHES "processorArchitecture=\"${ARCHITECTURE}\"")
  set(failures "${failures}\n  the architecture ${ARCHITECTURE}: ${identity}")
endif()
foreach(system
        "Windows 7=35138b9a-5d96-4fbd-8e2d-a2440225f93a"
        "Windows 8=4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38"
        "Windows 8.1=1f676c76-80e1-4239-95bb-83d0f6d0da78"
        "Windows 10 and 11=8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a")
  string(REPLACE "=" ";" system "${system}")
  list(GET system 0 name)
  list(GET system 1 id)
  expect("supportedOS of ${name}" "<supportedOS Id=\"{${id}}\"/>")
endforeach()
expect("dpiAwareness PerMonitorV2 first"
       "<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\"> *PerMonitorV2 *[,<]")
expect("dpiAware true/pm"
       "<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\"> *true/pm *<")
expect("Common Controls 6"
       "<assemblyIdentity type=\"win32\" name=\"Microsoft.Windows.Common-Controls\" version=\"6\\.0\\.0\\.0\"[^>]* publicKeyToken=\"6595b64144ccf1df\"")
expect("asInvoker without UI access"
       "<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>")
if(failures)
  message(FATAL_ERROR "The manifest lacks:${failures}\n${manifest}")
endif()
