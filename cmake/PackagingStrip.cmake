# Run by cpack on its staging folder before it packs: strips the program and
# the Qt module as Debian's dh_strip does, also of the compiler's .comment
# and the .note section (the GNU property and build-id notes stay).
find_program(ORLIX_STRIP NAMES strip REQUIRED)
file(GLOB_RECURSE orlix_staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(file IN LISTS orlix_staged)
  if(IS_SYMLINK "${file}")
    continue()
  endif()
  file(READ "${file}" orlix_magic LIMIT 4 HEX)
  if(NOT orlix_magic STREQUAL "7f454c46")
    continue()
  endif()
  set(orlix_options --remove-section=.comment --remove-section=.note)
  # Shared objects keep only the symbols they export.
  if(file MATCHES "\\.so$")
    list(APPEND orlix_options --strip-unneeded)
  endif()
  execute_process(COMMAND "${ORLIX_STRIP}" ${orlix_options} "${file}" RESULT_VARIABLE orlix_result)
  if(NOT orlix_result EQUAL 0)
    message(FATAL_ERROR "strip failed on ${file}")
  endif()
endforeach()
