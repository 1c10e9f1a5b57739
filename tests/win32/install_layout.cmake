# Installs the build into a throwaway prefix and checks the program's place.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
foreach(file orlix-manuals.exe LOCALIZE.XML VERINFO.OSI)
  if(NOT EXISTS "${PREFIX}/Orlix Software/Orlix Manual/Launcher/${file}")
    message(FATAL_ERROR "${file} is not installed in the program folder")
  endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")
