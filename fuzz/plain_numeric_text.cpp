// readNumericText's two ways against each other: wherever the plain ASCII reading answers, the
// full reader (folding, trimming, groups) gives the same answer, bit for bit, and rejects what
// it rejects. The first byte chooses the conventions (the samples, then the program's own with
// no group separator, then two that group with characters a plain number holds); the rest is
// the text.
#include "calc/decimal_text.h"
#include "fuzz_check.h"
#include "tests/calc/sample_conventions.h"

#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using varnoke::fuzz::sameReading;
using varnoke::fuzz::shown;

using varnoke::NumberConventions;

const std::vector<NumberConventions>& conventions() {
    static const std::vector<NumberConventions> all = [] {
        std::vector<NumberConventions> list;
        for (const varnoke::samples::NamedConventions& named : varnoke::samples::kAll) {
            list.push_back(named.conventions);
        }
        list.push_back({".", ""});
        list.push_back({".", "."});
        list.push_back({".", "e"});
        return list;
    }();
    return all;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const NumberConventions& used =
        conventions()[static_cast<std::uint8_t>(data[0] - '0') % conventions().size()];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string quoted = "\"" + varnoke::fuzz::escaped(text) + "\" with decimal \"" +
                               used.decimalSeparator + "\" and group \"" + used.groupSeparator +
                               "\"";

    const std::optional<double> full = varnoke::detail::readNumericTextFully(text, used);
    const std::optional<double> read = varnoke::readNumericText(text, used);
    FUZZ_CHECK(sameReading(read, full),
               quoted + " read as " + shown(read) + ", fully as " + shown(full));
    using varnoke::PlainReading;
    double value = 0.0;
    const PlainReading plain = varnoke::readPlainNumericText(text, used, value);
    if (plain != PlainReading::NotPlain) {
        const std::optional<double> reading =
            plain == PlainReading::Number ? std::optional(value) : std::nullopt;
        FUZZ_CHECK(sameReading(reading, full),
                   quoted + " read plainly as " + shown(reading) + ", fully as " + shown(full));
    }
    return 0;
}
