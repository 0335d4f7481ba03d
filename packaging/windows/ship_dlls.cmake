# varnoke_ship_imported_dlls(OBJDUMP STRIP SEARCH_DIRS NAMES_DIR EXECUTABLES MODULES): installs beside the
# program every DLL that EXECUTABLES and MODULES (the plugins) import, and every DLL those import
# in turn, that lies in one of SEARCH_DIRS; a DLL found in none of them is Windows' own. STRIP,
# when not empty, strips the given files and each DLL installed. Runs at install time, where the
# given files are installed already (packaging/windows/install.cmake). NAMES_DIR is a folder of
# the build tree for links to the DLLs by their lower-case names. Sets VARNOKE_SHIPPED_DLLS in
# the caller to the names of the DLLs installed.
function(varnoke_ship_imported_dlls objdump strip search_dirs names_dir executables modules)
    # file(INSTALL) puts DESTDIR in front of the prefix by itself.
    set(prefix "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
    if(strip)
        foreach(file IN LISTS executables modules)
            execute_process(COMMAND "${strip}" --strip-unneeded "${file}")
        endforeach()
    endif()

    # CMake looks a Windows DLL up by its name in lower case, as Windows ignores case; a file
    # system that does not would hide Qt6Core.dll from it. So it searches links named so.
    file(REMOVE_RECURSE "${names_dir}")
    file(MAKE_DIRECTORY "${names_dir}")
    foreach(dir IN LISTS search_dirs)
        file(GLOB found "${dir}/*.dll")
        foreach(dll IN LISTS found)
            get_filename_component(name "${dll}" NAME)
            string(TOLOWER "${name}" name)
            if(NOT EXISTS "${names_dir}/${name}")
                file(CREATE_LINK "${dll}" "${names_dir}/${name}" SYMBOLIC)
            endif()
        endforeach()
    endforeach()

    # Read the PE import tables with the toolchain's objdump, also when building on Linux.
    set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM "windows+pe")
    set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL "objdump")
    set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND "${objdump}")
    file(GET_RUNTIME_DEPENDENCIES
        EXECUTABLES ${executables}
        MODULES ${modules}
        DIRECTORIES "${names_dir}"
        # Names that Windows' loader maps onto its own DLLs.
        PRE_EXCLUDE_REGEXES "^api-ms-" "^ext-ms-"
        RESOLVED_DEPENDENCIES_VAR dlls
        UNRESOLVED_DEPENDENCIES_VAR windows_dlls
        CONFLICTING_DEPENDENCIES_PREFIX conflicting)
    if(conflicting_FILENAMES)
        message(FATAL_ERROR "DLLs found in more than one place: ${conflicting_FILENAMES}")
    endif()

    set(shipped "")
    foreach(link IN LISTS dlls)
        file(REAL_PATH "${link}" dll)
        file(INSTALL "${dll}" DESTINATION "${CMAKE_INSTALL_PREFIX}" FOLLOW_SYMLINK_CHAIN)
        get_filename_component(name "${dll}" NAME)
        if(strip)
            execute_process(COMMAND "${strip}" --strip-unneeded "${prefix}/${name}")
        endif()
        list(APPEND shipped "${name}")
    endforeach()
    list(SORT windows_dlls CASE INSENSITIVE)
    list(JOIN windows_dlls " " windows_dlls)
    message(STATUS "Left to Windows: ${windows_dlls}")
    set(VARNOKE_SHIPPED_DLLS "${shipped}" PARENT_SCOPE)
endfunction()
