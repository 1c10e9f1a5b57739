# Installs the build into a throwaway prefix and checks the program's place.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
if(NOT EXISTS "${PREFIX}/Orlix Software/Orlix Manual/Launcher/orlix-manuals.exe")
  message(FATAL_ERROR "orlix-manuals.exe is not installed in the program folder")
endif()
file(REMOVE_RECURSE "${PREFIX}")
