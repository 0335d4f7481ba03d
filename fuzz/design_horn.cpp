// designHorn for any four doubles, NaN and infinities included: it stops exactly at the first
// step that divides by zero, is invalid or leaves the double range, and every result before
// the stop is the one the step sequence of tests/calc/horn_oracle.h gives, bit for bit.
#include "calc/dimensioning.h"
#include "fuzz_check.h"
#include "tests/calc/horn_oracle.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const varnoke::HornInputs in = varnoke::oracle::hornInputsFromBytes(data, size);
    const std::vector<std::string> problems =
        varnoke::oracle::mismatches(in, varnoke::designHorn(in));
    for (const std::string& problem : problems) {
        FUZZ_CHECK(false, varnoke::oracle::describe(in) + ": " + problem);
    }
    return 0;
}
