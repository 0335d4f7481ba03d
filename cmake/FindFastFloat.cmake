# Finds the header-only fast_float library and provides the target FastFloat::fast_float.
# vcpkg and Homebrew install a CMake package of their own; Debian's libfast-float-dev ships only
# the headers, so those are looked for when there is no package.
find_package(FastFloat CONFIG QUIET)
if(TARGET FastFloat::fast_float)
    set(FastFloat_FOUND TRUE)
    return()
endif()

if(EMSCRIPTEN AND NOT FastFloat_INCLUDE_DIR)
    # Emscripten's sysroot has no fast_float, and the host's include folder must not come into a
    # WebAssembly build: its C library headers would stand before the sysroot's. The library is
    # headers alone and portable, so those are copied into the build tree by themselves.
    find_path(FastFloat_HOST_DIR fast_float/fast_float.h PATHS /usr/local/include /usr/include
              NO_CMAKE_FIND_ROOT_PATH)
    mark_as_advanced(FastFloat_HOST_DIR)
    if(FastFloat_HOST_DIR)
        file(COPY "${FastFloat_HOST_DIR}/fast_float"
             DESTINATION "${CMAKE_BINARY_DIR}/fast_float_include")
        set(FastFloat_INCLUDE_DIR "${CMAKE_BINARY_DIR}/fast_float_include"
            CACHE PATH "The folder holding fast_float/fast_float.h" FORCE)
    endif()
endif()
find_path(FastFloat_INCLUDE_DIR fast_float/fast_float.h)
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(FastFloat REQUIRED_VARS FastFloat_INCLUDE_DIR)

if(FastFloat_FOUND AND NOT TARGET FastFloat::fast_float)
    add_library(FastFloat::fast_float INTERFACE IMPORTED)
    set_target_properties(FastFloat::fast_float PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES "${FastFloat_INCLUDE_DIR}")
endif()
mark_as_advanced(FastFloat_INCLUDE_DIR)
