# Installs the build into a throwaway prefix and checks the program's place.
# The system folders land beside the prefix, so its parent goes with it.
cmake_path(GET PREFIX PARENT_PATH root)
file(REMOVE_RECURSE "${root}")
# Given relative to where it runs, as the demo gives it.
cmake_path(GET root PARENT_PATH base)
cmake_path(RELATIVE_PATH PREFIX BASE_DIRECTORY "${base}" OUTPUT_VARIABLE relative_prefix)
file(MAKE_DIRECTORY "${base}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${relative_prefix}"
                WORKING_DIRECTORY "${base}" RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
foreach(file "orlix-manuals" "orlix-qt-host.so")
  if(NOT EXISTS "${PREFIX}/Orlix Software/Orlix Manual/Launcher/${file}")
    message(FATAL_ERROR "${file} is not installed in the program folder")
  endif()
endforeach()
if(NOT IS_SYMLINK "${root}/usr/bin/orlix-manuals")
  message(FATAL_ERROR "orlix-manuals is not linked on the PATH")
endif()
file(REMOVE_RECURSE "${root}")
