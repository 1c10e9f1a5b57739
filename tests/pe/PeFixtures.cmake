# Resource libraries for the tests of LOCALIZE.DLL, made from the sources here
# by the MinGW-w64 resource compiler and linker, so that the tests read what a
# real toolchain writes. The tests find them through ORLIX_PE_FIXTURES.
if(NOT TARGET test_catalogue)
  return()
endif()

find_program(ORLIX_PE_WINDRES x86_64-w64-mingw32-windres)
find_program(ORLIX_PE_LD x86_64-w64-mingw32-ld)
find_program(ORLIX_PE_AS x86_64-w64-mingw32-as)
find_program(ORLIX_PE_OBJCOPY x86_64-w64-mingw32-objcopy)
find_program(ORLIX_PE_CPP cpp)
if(NOT ORLIX_PE_WINDRES OR NOT ORLIX_PE_LD OR NOT ORLIX_PE_AS OR NOT ORLIX_PE_OBJCOPY
   OR NOT ORLIX_PE_CPP)
  message(FATAL_ERROR "binutils-mingw-w64-x86-64 or cpp is missing; ./run installs them")
endif()

set(pe_source_dir ${CMAKE_CURRENT_LIST_DIR})
set(pe_output_dir ${CMAKE_CURRENT_BINARY_DIR}/pe)
file(MAKE_DIRECTORY ${pe_output_dir})

# The long English text: 1500 characters, more than a 1024-unit buffer takes.
string(REPEAT "0123456789" 150 ORLIX_PE_LONG_TEXT)
configure_file(${pe_source_dir}/localize_full.rc.in ${pe_output_dir}/localize_full.rc @ONLY)

set(pe_windres ${ORLIX_PE_WINDRES} --preprocessor=${ORLIX_PE_CPP} -c 65001)
set(pe_link ${ORLIX_PE_LD} --dll -e 0 -s)

# Each library hangs on its own target: a command whose output two targets
# use would run twice at once.
function(orlix_pe_fixture name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "COMMANDS;DEPENDS")
  add_custom_command(OUTPUT ${pe_output_dir}/${name}.dll
    ${arg_COMMANDS}
    DEPENDS ${arg_DEPENDS}
    WORKING_DIRECTORY ${pe_output_dir}
    COMMENT "Building the resource library ${name}.dll"
    VERBATIM)
  add_custom_target(orlix_pe_${name} DEPENDS ${pe_output_dir}/${name}.dll)
  add_dependencies(test_catalogue orlix_pe_${name})
  if(TARGET test_platform)
    add_dependencies(test_platform orlix_pe_${name})
  endif()
endfunction()

foreach(name full en_only languages english_german)
  if(name STREQUAL "full")
    set(rc ${pe_output_dir}/localize_full.rc)
  else()
    set(rc ${pe_source_dir}/localize_${name}.rc)
  endif()
  orlix_pe_fixture(${name}
    COMMANDS
      COMMAND ${pe_windres} ${rc} -O coff -o ${name}.o
      COMMAND ${pe_link} -o ${name}.dll ${name}.o
    DEPENDS ${rc})
endforeach()

# The same texts in a 32-bit (PE32) image.
orlix_pe_fixture(pe32
  COMMANDS
    COMMAND ${pe_windres} ${pe_output_dir}/localize_full.rc -O coff -o pe32.o
    COMMAND ${pe_link} -o pe32-x64.dll pe32.o
    COMMAND ${ORLIX_PE_OBJCOPY} -O pei-i386 pe32-x64.dll pe32.dll
  DEPENDS ${pe_output_dir}/localize_full.rc)

orlix_pe_fixture(no_resources
  COMMANDS
    COMMAND ${ORLIX_PE_AS} -o no_resources.o ${pe_source_dir}/no_resources.s
    COMMAND ${pe_link} -o no_resources.dll no_resources.o
  DEPENDS ${pe_source_dir}/no_resources.s)

# As the tests name the build tree (ORLIX_TEST_PATH_PREFIX: "Z:" under Wine).
set(pe_fixtures "${ORLIX_TEST_PATH_PREFIX}${pe_output_dir}")
target_compile_definitions(test_catalogue PRIVATE ORLIX_PE_FIXTURES="${pe_fixtures}")
if(TARGET test_platform)
  target_compile_definitions(test_platform PRIVATE ORLIX_PE_FIXTURES="${pe_fixtures}")
endif()
