# Our own code's warnings; third-party headers come in as SYSTEM. They are
# errors only where the presets and CI ask for it (CMAKE_COMPILE_WARNING_AS_ERROR),
# never in a user's or a distribution's plain build, whose compiler may warn
# where ours does not.
function(orlix_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
    -Wcast-align -Woverloaded-virtual -Wimplicit-fallthrough -Wsuggest-override
    -Wconversion -Wsign-conversion
    # Designated initialisers rely on default member values; GCC 12 warns anyway.
    -Wno-missing-field-initializers)
endfunction()
