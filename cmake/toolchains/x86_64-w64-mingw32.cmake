# Cross-compiles for 64-bit Windows with Debian's mingw-w64 compilers. The posix-threads
# variants are the ones whose libstdc++ has std::thread and std::mutex, which Qt needs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VARNOKE_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VARNOKE_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VARNOKE_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VARNOKE_MINGW_TRIPLE}-windres)

# Libraries, headers and CMake packages come from the mingw tree and the prefixes given in
# CMAKE_PREFIX_PATH (the cross-built Qt); programs from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${VARNOKE_MINGW_TRIPLE} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
