# The test usage-log library, libutally7.so, which journals every call, and a
# second build of it that lacks SetLogValue (and, for 32-bit Windows, a third
# with __stdcall entry points). Tests copy one of them into a fake machine's
# program folder; they find them through ORLIX_TEST_USAGE_LIBRARY,
# ORLIX_TEST_USAGE_LIBRARY_NO_SET_VALUE and ORLIX_TEST_USAGE_LIBRARY_STDCALL.
set(usage_log_output_dir ${CMAKE_CURRENT_BINARY_DIR}/usage_log_library)

function(orlix_usage_log_library target output_name)
  # The text helpers come along as source: the library stands alone, as the
  # maker's does.
  add_library(${target} MODULE ${CMAKE_CURRENT_LIST_DIR}/usage_log_library.cpp
                               ${PROJECT_SOURCE_DIR}/src/common/text.cpp)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  set_target_properties(${target} PROPERTIES
    PREFIX "lib"
    OUTPUT_NAME ${output_name}
    LIBRARY_OUTPUT_DIRECTORY ${usage_log_output_dir})
  orlix_warnings(${target})
  # A GNU unique symbol (a function's static in an inline template) would keep
  # the library loaded after dlclose, so a reinstalled copy would not start
  # afresh.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-fno-gnu-unique>)
endfunction()

orlix_usage_log_library(orlix_test_usage_log utally7)
orlix_usage_log_library(orlix_test_usage_log_no_set_value utally7-no-set-value)
target_compile_definitions(orlix_test_usage_log_no_set_value PRIVATE
  ORLIX_USAGE_LOG_WITHOUT_SET_LOG_VALUE)
set(usage_log_libraries orlix_test_usage_log orlix_test_usage_log_no_set_value)

# A 32-bit Windows library may export __stdcall entry points as well as
# __cdecl ones, under the same plain names; the default build is __cdecl.
if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 4)
  orlix_usage_log_library(orlix_test_usage_log_stdcall utally7-stdcall)
  target_compile_definitions(orlix_test_usage_log_stdcall PRIVATE ORLIX_USAGE_LOG_STDCALL)
  target_link_options(orlix_test_usage_log_stdcall PRIVATE -Wl,--kill-at)
  target_compile_definitions(orlix_fixtures PUBLIC
    ORLIX_TEST_USAGE_LIBRARY_STDCALL="${ORLIX_TEST_PATH_PREFIX}$<TARGET_FILE:orlix_test_usage_log_stdcall>")
  list(APPEND usage_log_libraries orlix_test_usage_log_stdcall)
endif()

# The fixtures' install helper and every program that links them get the paths.
# (ORLIX_TEST_PATH_PREFIX: "Z:" under Wine, where the build tree is below that drive.)
target_compile_definitions(orlix_fixtures PUBLIC
  ORLIX_TEST_USAGE_LIBRARY="${ORLIX_TEST_PATH_PREFIX}$<TARGET_FILE:orlix_test_usage_log>"
  ORLIX_TEST_USAGE_LIBRARY_NO_SET_VALUE="${ORLIX_TEST_PATH_PREFIX}$<TARGET_FILE:orlix_test_usage_log_no_set_value>")
add_dependencies(orlix_fixtures ${usage_log_libraries})

# Every test program links the fixtures and so gets the paths; test_gio may
# be defined later, elsewhere.
foreach(area common startup catalogue opening window version platform gio)
  if(TARGET test_${area})
    add_dependencies(test_${area} ${usage_log_libraries})
  endif()
endforeach()
