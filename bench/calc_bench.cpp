// Per-call costs of the calculation core: what one click on Calculate spends on arithmetic and
// text conversion, apart from the window.
#include "calc/calculate_command.h"
#include "calc/conversions.h"
#include "calc/design_view.h"
#include "calc/dimensioning.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using varnoke::FieldId;

// The worked example: a WR-90 waveguide at 10 GHz asking for a gain of 100.
constexpr varnoke::HornInputs kExample{22.86, 10.16, 10.0, 100.0};

// Passing the text through DoNotOptimize in each pass makes the compiler treat it as possibly
// changed, so the parse can be neither computed once before the loop nor folded into a constant.
// The second call keeps the unused result from being dropped.
void parseLeadingNumberBench(benchmark::State& state, std::string_view text) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(text);
        benchmark::DoNotOptimize(varnoke::parseLeadingNumber(text));
    }
}
BENCHMARK_CAPTURE(parseLeadingNumberBench, short_decimal, std::string_view("22.86"));
BENCHMARK_CAPTURE(parseLeadingNumberBench, exponent_and_blanks,
                  std::string_view("  1 234.567 89e-3 "));
BENCHMARK_CAPTURE(parseLeadingNumberBench, hexadecimal, std::string_view("&H7FFF"));

void isNumericTextBench(benchmark::State& state, std::string_view text,
                        const varnoke::NumberConventions& conventions) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(text);
        benchmark::DoNotOptimize(varnoke::isNumericText(text, conventions));
    }
}
BENCHMARK_CAPTURE(isNumericTextBench, short_decimal, std::string_view("22.86"),
                  varnoke::NumberConventions{});
BENCHMARK_CAPTURE(isNumericTextBench, grouped_exponent, std::string_view("1,234,567.89E+3"),
                  varnoke::NumberConventions{});
BENCHMARK_CAPTURE(isNumericTextBench, german_grouped, std::string_view("1.234,5"),
                  varnoke::NumberConventions{",", "."});
BENCHMARK_CAPTURE(isNumericTextBench, rejected, std::string_view("22.86mm"),
                  varnoke::NumberConventions{});

void formatNumberBench(benchmark::State& state, double value) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
        benchmark::DoNotOptimize(varnoke::formatNumber(value));
    }
}
BENCHMARK_CAPTURE(formatNumberBench, fifteen_digits, 104.022773986338);
BENCHMARK_CAPTURE(formatNumberBench, integer, 135.0);
BENCHMARK_CAPTURE(formatNumberBench, exponent, 1.23456789012345e-20);

// Works on a local copy that is not const: with the constexpr example itself the compiler could
// work out the design while compiling, and the loop would time nothing.
void designHornBench(benchmark::State& state) {
    varnoke::HornInputs inputs = kExample;
    for (auto _ : state) {
        benchmark::DoNotOptimize(inputs);
        benchmark::DoNotOptimize(varnoke::designHorn(inputs));
    }
}
BENCHMARK(designHornBench);

// A view that answers at once: fixed input texts, results kept, message boxes dismissed
// before they open. What remains is the command's own work.
class AnsweringView final : public varnoke::DesignView {
public:
    // Fills slots 0 to 3 with the four inputs; the other seven texts start empty, which lets a
    // benchmark see whether results were written.
    explicit AnsweringView(const std::array<std::string_view, 4>& inputs) {
        for (std::size_t i = 0; i < inputs.size(); ++i)
            m_texts[i] = inputs[i];
    }

    std::string fieldText(FieldId field) const override { return m_texts[index(field)]; }
    // Assigning into the existing string reuses its storage, so after the first pass a result of
    // similar length need not allocate again.
    void setFieldText(FieldId field, std::string_view text) override {
        m_texts[index(field)].assign(text);
    }
    void showMessage(std::string_view, std::string_view, varnoke::MessageIcon) override {
        ++m_messages;
    }

    const std::string& text(FieldId field) const { return m_texts[index(field)]; }
    int messages() const { return m_messages; }

private:
    // Field ids count from 1 and slots from 0: id 1 is slot 0 and id 11 is slot 10, the last. The
    // id must lie in that range, as nothing checks it.
    static std::size_t index(FieldId field) { return static_cast<std::size_t>(field) - 1; }

    std::array<std::string, 11> m_texts;
    int m_messages = 0;
};

// One view serves all passes, so from the second on the result fields already hold the earlier
// texts. After the loop, Text11 must be filled exactly when fillsResults is true, and at least one
// message must have been counted on either path.
void runCalculationBench(benchmark::State& state, std::array<std::string_view, 4> inputs,
                         bool fillsResults) {
    AnsweringView view(inputs);
    const varnoke::NumberConventions conventions;
    for (auto _ : state) {
        varnoke::runCalculation(view, conventions);
        // Makes the compiler assume the view's memory is read here, so that the writes of each
        // pass are kept.
        benchmark::ClobberMemory();
    }
    // A run that stopped early would be measuring the wrong path.
    if (view.text(FieldId::Text11).empty() == fillsResults || view.messages() == 0)
        state.SkipWithError("the calculation did not take the expected path");
}
BENCHMARK_CAPTURE(runCalculationBench, full_design,
                  std::array<std::string_view, 4>{"22.86", "10.16", "10", "100"}, true);
BENCHMARK_CAPTURE(runCalculationBench, rejected_input,
                  std::array<std::string_view, 4>{"22.86", "10.16", "ten", "100"}, false);

// Long pasted texts must cost time in proportion to their length: Google Benchmark fits the
// measured times over the range of sizes and reports the complexity, which should read O(N).
using TextOfLength = std::string (*)(std::size_t);

std::string digits(std::size_t n) {
    return std::string(n, '7');
}
std::string leadingZeros(std::size_t n) {
    return std::string(n, '0') + "22.86";
}
std::string fractionDigits(std::size_t n) {
    return "22." + std::string(n, '3');
}
std::string blanksInside(std::size_t n) {
    return "2" + std::string(n, ' ') + "2.86";
}
std::string exponentDigits(std::size_t n) {
    return "1e" + std::string(n, '9');
}
// Grows by four characters until at least n long, so the text can overshoot: n = 16384 gives 1 + 4
// * 4096 = 16385 characters.
std::string digitGroups(std::size_t n) {
    std::string text = "1";
    while (text.size() < n)
        text.append(",000");
    return text;
}

// Only the first field is long; the other three keep the example's values. The text is built
// before the loop, so making it is not timed.
void longTextBench(benchmark::State& state, TextOfLength makeText) {
    const std::string text = makeText(static_cast<std::size_t>(state.range(0)));
    AnsweringView view({text, "10.16", "10", "100"});
    const varnoke::NumberConventions conventions;
    for (auto _ : state) {
        varnoke::runCalculation(view, conventions);
        benchmark::ClobberMemory();
    }
    // The fit uses the requested size; the few characters a maker adds do not matter at these
    // lengths.
    state.SetComplexityN(state.range(0));
}
// Registers one maker under its own name at six sizes, each four times the last: 2^14, 2^16 and so
// on to 2^24 characters. Complexity() without an argument lets the library pick the best-fitting
// curve, so growth worse than linear shows up in the report.
#define LONG_TEXT_BENCHMARK(name)                                                                  \
    BENCHMARK_CAPTURE(longTextBench, name, &name)                                                  \
        ->RangeMultiplier(4)                                                                       \
        ->Range(1 << 14, 1 << 24)                                                                  \
        ->Complexity()
LONG_TEXT_BENCHMARK(digits);
LONG_TEXT_BENCHMARK(leadingZeros);
LONG_TEXT_BENCHMARK(fractionDigits);
LONG_TEXT_BENCHMARK(blanksInside);
LONG_TEXT_BENCHMARK(exponentDigits);
LONG_TEXT_BENCHMARK(digitGroups);

} // namespace

// Expands to the main function that runs the benchmarks registered above, so it has to stand
// outside the unnamed namespace.
BENCHMARK_MAIN();
