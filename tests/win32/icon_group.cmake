cmake_minimum_required(VERSION 3.25)
# The program's icon group 128 read back as an icon reader sees it: each size
# with alpha, the 256- and 16-colour images of the classic sizes, and every
# image well formed (icotool extracts them all without a complaint).
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(COMMAND "${WRESTOOL}" -x -t 14 -n 128 -o "${WORK}/group.ico" "${PROGRAM}"
                RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0 OR NOT EXISTS "${WORK}/group.ico")
  message(FATAL_ERROR "wrestool found no icon group 128 in ${PROGRAM}: ${errors}")
endif()
execute_process(COMMAND "${ICOTOOL}" -l "${WORK}/group.ico"
                RESULT_VARIABLE result OUTPUT_VARIABLE listing ERROR_VARIABLE errors)
if(NOT result EQUAL 0 OR errors)
  message(FATAL_ERROR "icotool -l failed: ${errors}")
endif()
string(REGEX MATCHALL "--width=[0-9]+ --height=[0-9]+ --bit-depth=[0-9]+ --palette-size=[0-9]+"
       images "${listing}")

set(expected "")
foreach(size 16 20 24 32 40 48 64 128 256)
  list(APPEND expected "--width=${size} --height=${size} --bit-depth=32 --palette-size=0")
endforeach()
foreach(depth 8 4)
  if(depth EQUAL 8)
    set(colours 256)
  else()
    set(colours 16)
  endif()
  foreach(size 16 32 48)
    list(APPEND expected
         "--width=${size} --height=${size} --bit-depth=${depth} --palette-size=${colours}")
  endforeach()
endforeach()
if(NOT images STREQUAL expected)
  string(REPLACE ";" "\n  " images "${images}")
  string(REPLACE ";" "\n  " expected "${expected}")
  message(FATAL_ERROR "The icon group holds\n  ${images}\nnot\n  ${expected}")
endif()

execute_process(COMMAND "${ICOTOOL}" -x -o "${WORK}" "${WORK}/group.ico"
                RESULT_VARIABLE result ERROR_VARIABLE errors)
file(GLOB extracted "${WORK}/*.png")
list(LENGTH extracted count)
if(NOT result EQUAL 0 OR errors OR NOT count EQUAL 15)
  message(FATAL_ERROR "icotool extracted ${count} images of 15: ${errors}")
endif()
file(REMOVE_RECURSE "${WORK}")
