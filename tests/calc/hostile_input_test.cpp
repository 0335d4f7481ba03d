// Texts no one should type but anyone can paste: each gets its warning or its results, in time
// that grows with its length and no faster.
#include "calc/calculate_command.h"
#include "tests/calc/command_contract.h"
#include "tests/calc/recording_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace varnoke {
namespace {

// A count of one-byte characters, so 10 * kMegabyte makes a text of 10,000,000 bytes.
constexpr std::size_t kMegabyte = 1'000'000;

// The defaults form a complete set written with a period. A case that replaces one field can
// therefore blame that field alone for a warning.
struct Inputs {
    std::string a = "22.86";
    std::string b = "10.16";
    std::string freq = "10";
    std::string gain = "100";
};

// Runs the command on fresh fields and returns everything it did but read.
struct CommandRun {
    RecordingView view;
    // The fields as they stood just before the command ran, for the contract check to set against
    // the view afterwards.
    contract::FieldTexts before;
    std::vector<RecordingView::Call> actions;
};

CommandRun run(const Inputs& inputs, const NumberConventions& conventions = {}) {
    CommandRun r;
    r.view.setInputs(inputs.a, inputs.b, inputs.freq, inputs.gain);
    // Filled beforehand so that a result the command leaves alone still reads "earlier" and can be
    // told from one it has cleared.
    for (const contract::ResultSlot& result : contract::kResults) {
        r.view.fields[result.field] = "earlier";
    }
    // Taken after the filling and before the run. Any later and it would already hold what the
    // command wrote.
    r.before = r.view.fields;
    runCalculation(r.view, conventions);
    for (const RecordingView::Call& call : r.view.calls) {
        // Reads are dropped because two runs are compared by what they write and show. The
        // remaining calls keep their order.
        if (call.kind != RecordingView::CallKind::Read) {
            r.actions.push_back(call);
        }
    }
    return r;
}

// One line of text per call lets gtest compare whole runs and print them readably. Anything but a
// write is taken for a message, so reads must be filtered out first, as run() does.
std::string describe(const RecordingView::Call& call) {
    if (call.kind == RecordingView::CallKind::Write) {
        return contract::fieldName(call.field) + " <- " + call.text;
    }
    // The parentheses matter: without them the text would be joined to "warn " alone, and an
    // information message would lose its words.
    return (call.icon == MessageIcon::Information ? "info " : "warn ") + call.text;
}

std::vector<std::string> described(const std::vector<RecordingView::Call>& actions) {
    std::vector<std::string> result;
    std::transform(actions.begin(), actions.end(), std::back_inserter(result), describe);
    return result;
}

// A hostile text in one field. It either gets the warning of that field, or the command does
// exactly what it does for a plain text that means the same number.
struct HostileCase {
    // Also becomes the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    // A function rather than a text, so that the multi-megabyte strings are built when their test
    // runs and not while the cases are being registered.
    std::function<Inputs()> hostile;
    const char* warning; // nullptr: compare with `plain` instead
    // Used only when `warning` is null; the other cases leave it at the defaults.
    Inputs plain;
    NumberConventions conventions;
};

// Found by gtest through the namespace of HostileCase; without it a failure would print the raw
// bytes of the struct.
void PrintTo(const HostileCase& c, std::ostream* out) {
    *out << c.name;
}

class HostileInputTest : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileInputTest, GetsItsWarningOrItsResults) {
    const HostileCase& c = GetParam();
    const CommandRun hostile = run(c.hostile(), c.conventions);
    EXPECT_EQ(contract::violations(hostile.before, hostile.view, c.conventions),
              std::vector<std::string>{});
    if (c.warning != nullptr) {
        // The list has exactly one entry, so a second message or any written field fails the test
        // as well.
        EXPECT_EQ(described(hostile.actions),
                  std::vector<std::string>{"warn " + std::string(c.warning)});
    } else {
        // The plain text goes through the same command, so no figures are repeated here: both runs
        // must write the same texts and show the same messages in the same order.
        EXPECT_EQ(described(hostile.actions), described(run(c.plain, c.conventions).actions));
    }
}

// Taken by value and moved, so that a ten-megabyte text is not copied again on its way into the
// field.
Inputs withA(std::string a) {
    Inputs in;
    in.a = std::move(a);
    return in;
}

Inputs withB(std::string b) {
    Inputs in;
    in.b = std::move(b);
    return in;
}

Inputs withFreq(std::string freq) {
    Inputs in;
    in.freq = std::move(freq);
    return in;
}

Inputs withGain(std::string gain) {
    Inputs in;
    in.gain = std::move(gain);
    return in;
}

// Compared byte for byte with the message shown, so a change of wording in the command has to be
// made here too.
const char* const kWarnA = "长边（a）输入有误，请检查！";
const char* const kWarnB = "宽边（b）输入有误，请检查！";
const char* const kWarnFreq = "工作频率（Freq）输入有误，请检查！";
const char* const kWarnGain = "增益指标（Gain）输入有误，请检查！";

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileInputTest,
    testing::Values(
        // Ten million digits: far beyond the double range, then the same number in a long dress.
        HostileCase{"TenMegabytesOfDigits",
                    [] { return withA(std::string(10 * kMegabyte, '7')); },
                    kWarnA,
                    {},
                    {}},
        HostileCase{"TenMegabytesOfLeadingZeros",
                    [] { return withA(std::string(10 * kMegabyte, '0') + "22.86"); },
                    nullptr,
                    withA("22.86"),
                    {}},
        HostileCase{"TenMegabytesOfFractionDigits",
                    [] { return withGain("100." + std::string(10 * kMegabyte, '0')); },
                    nullptr,
                    withGain("100"),
                    {}},
        HostileCase{"TenMegabytesOfExponentDigits",
                    [] { return withGain("1e" + std::string(10 * kMegabyte, '0') + "2"); },
                    nullptr,
                    withGain("100"),
                    {}},
        HostileCase{"TenMegabytesOfGroups",
                    [] {
                        // Grows from 1 character by 4 each turn and stops at 10,000,001, after
                        // 2,500,000 groups. Read as grouped thousands that is 10^7,500,000, far
                        // past the largest double.
                        std::string grouped = "1";
                        while (grouped.size() < 10 * kMegabyte) {
                            grouped += ",000";
                        }
                        return withGain(grouped);
                    },
                    kWarnGain,
                    {},
                    {}},
        HostileCase{
            "MegabyteOfBlanks", [] { return withB(std::string(kMegabyte, ' ')); }, kWarnB, {}, {}},
        HostileCase{"MegabyteOfBlanksAroundANumber",
                    [] {
                        // Spaces in front and tabs behind, so both ends and both kinds of blank
                        // are covered.
                        return withB(std::string(kMegabyte, ' ') + "10.16" +
                                     std::string(kMegabyte, '\t'));
                    },
                    nullptr,
                    withB("10.16"),
                    {}},
        // A NUL ends a C string but not ours: what follows still counts.
        HostileCase{
            "NulCharacter", [] { return withFreq(std::string("10\0", 3)); }, kWarnFreq, {}, {}},
        HostileCase{"OnlyNul", [] { return withA(std::string(1, '\0')); }, kWarnA, {}, {}},
        HostileCase{
            "InvalidUtf8AfterANumber", [] { return withGain("100\xFF"); }, kWarnGain, {}, {}},
        HostileCase{"InvalidUtf8Alone", [] { return withA("\xC3\x28"); }, kWarnA, {}, {}},
        HostileCase{"CutOffMultiByteSeparator",
                    [] {
                        // E2 80 are the first two of the three bytes of U+202F, the group
                        // separator set below. The digits are appended separately because
                        // "\x80000" would be read as one long hex escape. The other fields use the
                        // decimal comma of these conventions, so only the gain is at fault.
                        return Inputs{"22,86", "10,16", "10", std::string("1\xE2\x80") + "000"};
                    },
                    kWarnGain,
                    {},
                    NumberConventions{",", "\u202F"}},
        HostileCase{
            "OverlongEncodingOfADigit", [] { return withGain("1\xC0\xB0"); }, kWarnGain, {}, {}},
        // Beyond the double range on either side.
        HostileCase{
            "UnderflowReadsAsZero", [] { return withA("1e-400"); }, nullptr, withA("0"), {}},
        HostileCase{"FrequencyUnderflowsToZero",
                    [] { return withFreq("1e-400"); },
                    nullptr,
                    withFreq("0"),
                    {}},
        HostileCase{"NegativeZeroGain", [] { return withGain("-0"); }, nullptr, withGain("0"), {}},
        HostileCase{
            "NegativeZeroFrequency", [] { return withFreq("-0"); }, nullptr, withFreq("0"), {}},
        HostileCase{"HugeExponent", [] { return withA("1e99999999999"); }, kWarnA, {}, {}},
        HostileCase{"HugeNegativeNumber", [] { return withB("-1e99999999999"); }, kWarnB, {}, {}},
        HostileCase{"HugeNegativeExponent",
                    [] { return withA("1e-99999999999"); },
                    nullptr,
                    withA("0"),
                    {}},
        HostileCase{"LargestDoubleAsGain",
                    [] { return withGain("1.7976931348623157e308"); },
                    nullptr,
                    withGain("1.7976931348623157E+308"),
                    {}},
        // Every input in range, but the very last step leaves it: six results and the reason.
        HostileCase{"GainSoLargeOnlyTheLastStepOverflows",
                    [] { return withGain("1e200"); },
                    nullptr,
                    withGain("1E+200"),
                    {}},
        HostileCase{"JustBeyondTheLargestDouble",
                    [] { return withGain("1.797693134862316e308"); },
                    kWarnGain,
                    {},
                    {}}),
    [](const testing::TestParamInfo<HostileCase>& info) { return info.param.name; });

// Looks at the texts themselves instead of comparing two runs. The search would also find the
// minus of an exponent such as 1E-05, so the inputs must give results without one.
TEST(HostileInputTest, NegativeZeroIsNeverWritten) {
    const CommandRun r = run(withGain("-0"));
    // With no actions at all the loop below would pass without checking anything.
    ASSERT_FALSE(r.actions.empty());
    for (const RecordingView::Call& call : r.actions) {
        if (call.kind == RecordingView::CallKind::Write) {
            EXPECT_EQ(call.text.find('-'), std::string::npos) << describe(call);
        }
    }
}

} // namespace
} // namespace varnoke
