# Warnings are errors in our own code only; third-party headers come in as SYSTEM.
function(orlix_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
    -Wcast-align -Woverloaded-virtual -Wimplicit-fallthrough -Werror
    # Designated initialisers rely on default member values; GCC 12 warns anyway.
    -Wno-missing-field-initializers)
endfunction()
