# What a Windows installation holds besides the program: the Qt plugins it loads, and every DLL
# that the program and those plugins import, found by CMake's reading of their import tables at
# install time. Windows' own DLLs are not found in the folders searched and are not shipped.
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
# Windows has no shared copy of them, so they go where the program looks beside itself. A
# catalogue that is no more than its 16-byte signature holds nothing (English, the language the
# texts are written in) and is left out.
file(GLOB qt_translations "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_TRANSLATIONS}/qtbase_*.qm")
if(NOT qt_translations)
    message(FATAL_ERROR "No qtbase_*.qm in ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_TRANSLATIONS}")
endif()
foreach(catalogue IN LISTS qt_translations)
    file(SIZE "${catalogue}" size)
    if(size LESS_EQUAL 16)
        list(REMOVE_ITEM qt_translations "${catalogue}")
    endif()
endforeach()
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

# The notices are written by a script of the host's Python. The Qt source package, the options
# qtbase was built with and its attribution files come from scripts/windows/build.sh; a build from
# another Qt names only Qt's own release.
find_program(VARNOKE_PYTHON3 NAMES python3 REQUIRED NO_CMAKE_FIND_ROOT_PATH)
set(VARNOKE_QT_SOURCE_PACKAGE "" CACHE STRING "Debian source package the Windows Qt was built from")
set(VARNOKE_QT_OPTIONS_FILE "" CACHE FILEPATH "The CMake options the Windows Qt was built with")
set(VARNOKE_QT_ATTRIBUTIONS_DIR "" CACHE PATH
    "Qt's qt_attribution.json files and the licences they name, from the Windows Qt's source")

# The import tables are read with the toolchain's objdump.
if(NOT CMAKE_OBJDUMP)
    message(FATAL_ERROR "No objdump found beside ${CMAKE_CXX_COMPILER}")
endif()

set(search_dirs "$<TARGET_FILE_DIR:Qt6::Core>" ${runtime_dirs})
install(CODE "
    include(\"${CMAKE_CURRENT_LIST_DIR}/ship_dlls.cmake\")
    set(programs \"$<TARGET_FILE_NAME:varnoke>;$<TARGET_FILE_NAME:varnoke-calc>\")
    set(plugins \"${installed_plugins}\")
    list(TRANSFORM programs PREPEND \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\")
    list(TRANSFORM plugins PREPEND \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\")
    set(strip \"\")
    if(CMAKE_INSTALL_DO_STRIP)
        set(strip \"${CMAKE_STRIP}\")
    endif()
    varnoke_ship_imported_dlls(\"${CMAKE_OBJDUMP}\" \"\${strip}\"
        \"${search_dirs}\" \"${CMAKE_CURRENT_BINARY_DIR}/dll-names\" \"\${programs}\"
        \"\${plugins}\")
    # The notices of what is shipped, now that it is known.
    execute_process(COMMAND \"${VARNOKE_PYTHON3}\"
            \"${CMAKE_CURRENT_LIST_DIR}/third_party_notices.py\"
            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/THIRD-PARTY-NOTICES.txt\"
            \"${Qt6Core_VERSION}\" \"${VARNOKE_QT_SOURCE_PACKAGE}\" \"${VARNOKE_QT_OPTIONS_FILE}\"
            \"${VARNOKE_QT_ATTRIBUTIONS_DIR}\"
            \${programs} \${plugins} \${VARNOKE_SHIPPED_DLLS}
        RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR \"Could not write THIRD-PARTY-NOTICES.txt\")
    endif()
")

# What the package is, in Chinese and English, and our licence, beside the program, with
# Windows' line ends; the third-party notices are written above, from what is shipped.
configure_file("${CMAKE_CURRENT_LIST_DIR}/README.txt.in"
    "${CMAKE_CURRENT_BINARY_DIR}/windows/README.txt" @ONLY NEWLINE_STYLE CRLF)
configure_file("${PROJECT_SOURCE_DIR}/LICENSE" "${CMAKE_CURRENT_BINARY_DIR}/windows/LICENSE.txt"
    @ONLY NEWLINE_STYLE CRLF)
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/windows/README.txt"
    "${CMAKE_CURRENT_BINARY_DIR}/windows/LICENSE.txt" DESTINATION .)
