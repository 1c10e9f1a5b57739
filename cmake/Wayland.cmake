# Client code for Wayland protocols, generated with wayland-scanner from the
# protocols' XML descriptions.
pkg_check_modules(WAYLAND_CLIENT REQUIRED IMPORTED_TARGET wayland-client)
pkg_check_modules(WAYLAND_PROTOCOLS REQUIRED wayland-protocols)
pkg_get_variable(ORLIX_WAYLAND_PROTOCOLS_DIR wayland-protocols pkgdatadir)
find_program(WAYLAND_SCANNER wayland-scanner REQUIRED)
# The generated glue is C.
enable_language(C)

# A static library `name` of the glue code of the protocols described in the
# XML files; its users include "<file name>-client-protocol.h".
function(orlix_wayland_protocols name)
  set(dir "${CMAKE_CURRENT_BINARY_DIR}/${name}")
  set(sources)
  foreach(xml IN LISTS ARGN)
    get_filename_component(protocol "${xml}" NAME_WE)
    set(header "${dir}/${protocol}-client-protocol.h")
    set(code "${dir}/${protocol}-protocol.c")
    add_custom_command(OUTPUT "${header}" "${code}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${dir}"
      COMMAND ${WAYLAND_SCANNER} client-header "${xml}" "${header}"
      COMMAND ${WAYLAND_SCANNER} private-code "${xml}" "${code}"
      DEPENDS "${xml}" VERBATIM)
    list(APPEND sources "${header}" "${code}")
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC "${dir}")
  target_link_libraries(${name} PUBLIC PkgConfig::WAYLAND_CLIENT)
endfunction()
