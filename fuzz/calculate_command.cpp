// The whole Calculate command on four fuzzed field texts, through a recording view, under a
// sample convention chosen by the last byte ('0' for the first, '1' for the second, ...). Each
// text is cut off by a backslash and any other byte ("\\" stands for one backslash), so seeds
// read like "22.86\;10.16\;10\;100\;0" (see input_reader.h).
#include "calc/calculate_command.h"
#include "fuzz_check.h"
#include "input_reader.h"
#include "tests/calc/command_contract.h"
#include "tests/calc/recording_view.h"
#include "tests/calc/sample_conventions.h"

#include <cstdint>
#include <string>
#include <tuple>

namespace {

using varnoke::NumberConventions;

constexpr std::size_t kConventionCount = std::tuple_size_v<decltype(varnoke::samples::kAll)>;

// The longest text the fuzzer builds; the fake-view tests cover the megabyte ones.
constexpr std::size_t kLongestText = 1024;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    varnoke::fuzz::InputReader input(data, size);
    const NumberConventions& used =
        varnoke::samples::kAll[input.digitChoice(kConventionCount)].conventions;

    varnoke::RecordingView view;
    std::string a = input.text(kLongestText);
    std::string b = input.text(kLongestText);
    std::string freq = input.text(kLongestText);
    std::string gain = input.text(kLongestText);
    view.setInputs(a, b, freq, gain);
    for (const varnoke::contract::ResultSlot& result : varnoke::contract::kResults) {
        view.fields[result.field] = "earlier " + varnoke::contract::fieldName(result.field);
    }
    const varnoke::contract::FieldTexts before = view.fields;

    varnoke::runCalculation(view, used);

    const std::vector<std::string> problems = varnoke::contract::violations(before, view, used);
    if (!problems.empty()) {
        std::string report = "inputs \"" + varnoke::fuzz::escaped(a) + "\", \"" +
                             varnoke::fuzz::escaped(b) + "\", \"" + varnoke::fuzz::escaped(freq) +
                             "\", \"" + varnoke::fuzz::escaped(gain) + "\" with decimal \"" +
                             used.decimalSeparator + "\":";
        for (const std::string& problem : problems) {
            report += "\n  " + problem;
        }
        FUZZ_CHECK(problems.empty(), report);
    }
    return 0;
}
