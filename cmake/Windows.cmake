# The native Windows program: the core, the Win32 services and the Win32 host
# in one self-contained orlix-manuals.exe. The C and C++ runtimes are linked
# statically, so it imports only the system's own DLLs.
enable_language(RC)
add_link_options(-static -static-libgcc -static-libstdc++)

add_subdirectory(src)
