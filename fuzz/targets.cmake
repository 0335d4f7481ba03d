# The fuzz targets, each fuzz/<name>.cpp with its seeds in fuzz/corpus/<name>. Read by the
# libFuzzer build here and by the corpus replay in tests/fuzz.
set(VARNOKE_FUZZ_TARGETS parse_leading_number numeric_text plain_numeric_text format_number
    fifteen_digits design_horn calculate_command cli_batch design_writers horn)
# The library each target exercises, where it is not the core alone.
set(VARNOKE_FUZZ_LIBRARY_cli_batch varnoke_cli)
set(VARNOKE_FUZZ_LIBRARY_design_writers varnoke_cli)
set(VARNOKE_FUZZ_LIBRARY_horn varnoke_horn)

# Adds the program NAME built from fuzz target TARGET (fuzz/TARGET.cpp) and the further SOURCES,
# linked to the library the target exercises.
function(varnoke_add_fuzz_program name target)
    add_executable(${name} "${PROJECT_SOURCE_DIR}/fuzz/${target}.cpp" ${ARGN})
    if(DEFINED VARNOKE_FUZZ_LIBRARY_${target})
        target_link_libraries(${name} PRIVATE ${VARNOKE_FUZZ_LIBRARY_${target}})
    else()
        target_link_libraries(${name} PRIVATE varnoke_calc)
    endif()
    # The oracles in the targets, design_horn's step-by-step one among them, must round each
    # operation on its own, as the core.
    target_link_libraries(${name} PRIVATE Varnoke::exact_arithmetic)
endfunction()
