# varnoke_install_man_pages(TARGET NAME SOURCE=FOLDER...): installs a program's manual pages as
# NAME.1 under each FOLDER of the manual (man1, zh_CN/man1), compressed reproducibly (-n) where
# Debian and most Unix systems keep them so, as they are on macOS, and built by TARGET.
function(varnoke_install_man_pages target name)
    if(UNIX AND NOT APPLE)
        find_program(VARNOKE_GZIP gzip REQUIRED)
        set(compressed_pages)
        foreach(entry IN LISTS ARGN)
            string(REPLACE "=" ";" entry "${entry}")
            list(GET entry 0 source)
            list(GET entry 1 folder)
            string(REPLACE "/" "_" stem "${folder}")
            set(man_page "${CMAKE_CURRENT_BINARY_DIR}/${stem}/${name}.1.gz")
            add_custom_command(OUTPUT "${man_page}"
                COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/${stem}"
                COMMAND "${VARNOKE_GZIP}" -9n -c "${CMAKE_CURRENT_SOURCE_DIR}/${source}" > "${man_page}"
                DEPENDS "${source}"
                COMMENT "Compressing the manual page ${source}")
            list(APPEND compressed_pages "${man_page}")
            install(FILES "${man_page}" DESTINATION "${CMAKE_INSTALL_MANDIR}/${folder}")
        endforeach()
        add_custom_target(${target} ALL DEPENDS ${compressed_pages})
    elseif(UNIX)
        foreach(entry IN LISTS ARGN)
            string(REPLACE "=" ";" entry "${entry}")
            list(GET entry 0 source)
            list(GET entry 1 folder)
            install(FILES "${source}" DESTINATION "${CMAKE_INSTALL_MANDIR}/${folder}"
                RENAME "${name}.1")
        endforeach()
    endif()
endfunction()
