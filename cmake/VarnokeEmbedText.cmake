# varnoke_embed_text(TARGET SOURCE INCLUDE_NAME): compiles the text file SOURCE (relative to the
# current source folder) into TARGET as string literals, in generated/INCLUDE_NAME, which the
# target's sources #include where the text is wanted (EmbedText.cmake writes it).
function(varnoke_embed_text target source include_name)
    set(output "${CMAKE_CURRENT_BINARY_DIR}/generated/${include_name}")
    set(script "${PROJECT_SOURCE_DIR}/cmake/EmbedText.cmake")
    add_custom_command(OUTPUT "${output}"
        COMMAND "${CMAKE_COMMAND}" -DINPUT="${CMAKE_CURRENT_SOURCE_DIR}/${source}"
                -DOUTPUT="${output}" -P "${script}"
        DEPENDS "${source}" "${script}"
        COMMENT "Embedding ${source}")
    target_sources(${target} PRIVATE "${output}")
    target_include_directories(${target} PRIVATE "${CMAKE_CURRENT_BINARY_DIR}/generated")
endfunction()
