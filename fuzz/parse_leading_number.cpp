// parseLeadingNumber against a reading written apart from it: the same result, bit for bit
// (so the sign of zero counts), for any bytes at all.
#include "calc/conversions.h"
#include "fuzz_check.h"
#include "tests/calc/number_oracles.h"

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

std::string describe(std::string_view text, double value, double expected) {
    return "\"" + varnoke::fuzz::escaped(text) + "\" read as " + varnoke::fuzz::shown(value) +
           ", expected " + varnoke::fuzz::shown(expected);
}

void checkAgainstOracle(std::string_view text) {
    const double value = varnoke::parseLeadingNumber(text);
    const double expected = varnoke::oracle::leadingNumber(text);
    FUZZ_CHECK(std::bit_cast<std::uint64_t>(value) == std::bit_cast<std::uint64_t>(expected),
               describe(text, value, expected));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    checkAgainstOracle(text);

    // Nothing after the leading number matters ("x" can continue no number), and blanks count
    // nowhere.
    const double value = varnoke::parseLeadingNumber(text);
    const std::string withTail = std::string(text) + "x9";
    const std::string spread = " \t" + std::string(text) + "\n";
    FUZZ_CHECK(std::bit_cast<std::uint64_t>(varnoke::parseLeadingNumber(withTail)) ==
                   std::bit_cast<std::uint64_t>(value),
               "a tail changed the number of \"" + varnoke::fuzz::escaped(text) + "\"");
    FUZZ_CHECK(std::bit_cast<std::uint64_t>(varnoke::parseLeadingNumber(spread)) ==
                   std::bit_cast<std::uint64_t>(value),
               "blanks around \"" + varnoke::fuzz::escaped(text) + "\" changed its number");
    return 0;
}
