# The fuzz targets, each fuzz/<name>.cpp with its seeds in fuzz/corpus/<name>. Read by the
# libFuzzer build here and by the corpus replay in tests/fuzz.
set(VARNOKE_FUZZ_TARGETS parse_leading_number numeric_text format_number design_horn
    calculate_command)
