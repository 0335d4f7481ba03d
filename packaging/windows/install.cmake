# What a Windows installation holds besides the program: the Qt plugins it loads, and every DLL
# that the program and those plugins import, found by reading their import tables at install
# time. Windows' own DLLs are not found in the folders searched and are not shipped.
# Included from packaging/CMakeLists.txt when building for Windows with MinGW.

# The plugins Varnoke loads on Windows: the native platform, the JPEG reader for its pictures
# and the native widget style.
set(plugins
    platforms Qt6::QWindowsIntegrationPlugin
    imageformats Qt6::QJpegPlugin
    styles Qt6::QWindowsVistaStylePlugin)
set(installed_plugins "")
while(plugins)
    list(POP_FRONT plugins folder target)
    if(NOT TARGET ${target})
        message(FATAL_ERROR "This Qt has no ${target}, which the Windows package needs")
    endif()
    install(FILES "$<TARGET_FILE:${target}>" DESTINATION "${folder}")
    list(APPEND installed_plugins "${folder}/$<TARGET_FILE_NAME:${target}>")
endwhile()

# Qt's own translations of its texts (the message boxes' buttons, the fields' context menu):
# Windows has no shared copy of them, so they go where the program looks beside itself.
file(GLOB qt_translations "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_TRANSLATIONS}/qtbase_*.qm")
if(NOT qt_translations)
    message(FATAL_ERROR "No qtbase_*.qm in ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_TRANSLATIONS}")
endif()
install(FILES ${qt_translations} DESTINATION translations)

# The MinGW runtime DLLs (libstdc++, libgcc, winpthread) sit beside the compiler's libraries.
set(runtime_dirs "")
foreach(dll libstdc++-6.dll libwinpthread-1.dll)
    execute_process(COMMAND "${CMAKE_CXX_COMPILER}" -print-file-name=${dll}
        OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${path}")
        message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not know where ${dll} is")
    endif()
    get_filename_component(dir "${path}" DIRECTORY)
    get_filename_component(dir "${dir}" REALPATH)
    list(APPEND runtime_dirs "${dir}")
endforeach()

# The import tables are read with the toolchain's objdump.
if(NOT CMAKE_OBJDUMP)
    message(FATAL_ERROR "No objdump found beside ${CMAKE_CXX_COMPILER}")
endif()

set(search_dirs "$<TARGET_FILE_DIR:Qt6::Core>" ${runtime_dirs})
install(CODE "
    include(\"${CMAKE_CURRENT_LIST_DIR}/ship_dlls.cmake\")
    set(files \"$<TARGET_FILE_NAME:varnoke>;$<TARGET_FILE_NAME:varnoke-calc>;${installed_plugins}\")
    list(TRANSFORM files PREPEND \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\")
    set(strip \"\")
    if(CMAKE_INSTALL_DO_STRIP)
        set(strip \"${CMAKE_STRIP}\")
    endif()
    varnoke_ship_imported_dlls(\"${CMAKE_OBJDUMP}\" \"\${strip}\"
        \"${search_dirs}\" \"\${files}\")
")
