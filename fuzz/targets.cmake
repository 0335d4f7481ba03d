# The fuzz targets, each fuzz/<name>.cpp with its seeds in fuzz/corpus/<name>. Read by the
# libFuzzer build here and by the corpus replay in tests/fuzz.
set(VARNOKE_FUZZ_TARGETS parse_leading_number numeric_text format_number design_horn
    calculate_command cli_batch)
# The library each target exercises, where it is not the core alone.
set(VARNOKE_FUZZ_LIBRARY_cli_batch varnoke_cli)

function(varnoke_fuzz_library target out)
    if(DEFINED VARNOKE_FUZZ_LIBRARY_${target})
        set(${out} "${VARNOKE_FUZZ_LIBRARY_${target}}" PARENT_SCOPE)
    else()
        set(${out} varnoke_calc PARENT_SCOPE)
    endif()
endfunction()
