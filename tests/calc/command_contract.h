/*
 * Works out what a run should have done and compares it with what a RecordingView recorded.
 * violations() reads the starting field texts with the same number reader as the command, passes
 * the values to designHorn, and then walks the recorded writes and messages alongside the tables
 * of inputs and results. Failed expectations collect in a Checker as sentences and are returned,
 * so the caller decides how to report them. Because the expected results are recalculated, the
 * check works for arbitrary input and not just for prepared examples.
 */
#pragma once

// What one run of the Calculate command promises, checked against a recorded run: either one
// warning for the first bad field and nothing else, or the notice, then exactly the results the
// calculation reached, each a text that reads back as the value written, then at most the one
// message saying why it stopped. Used by the fake-view tests and the command fuzzer.

#include "calc/calculate_command.h"
#include "calc/dimensioning.h"
#include "tests/calc/number_oracles.h"
#include "tests/calc/recording_view.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnoke::contract {

// An input field and the warning that is due when its text is not a number.
struct InputSlot {
    FieldId field;
    std::string_view invalidPrompt;
};

// The order matters twice: it decides which bad field is the first one, and it is the order in
// which the values are passed to designHorn.
inline constexpr std::array<InputSlot, 4> kInputs{{
    {FieldId::Text1, "长边（a）输入有误，请检查！"},
    {FieldId::Text2, "宽边（b）输入有误，请检查！"},
    {FieldId::Text3, "工作频率（Freq）输入有误，请检查！"},
    {FieldId::Text4, "增益指标（Gain）输入有误，请检查！"},
}};

inline constexpr std::string_view kTitle = "------温馨提示------";
inline constexpr std::string_view kNotice = "程序中增益指标输入为无量纲的呦~~别搞错了喔~~";

// Returns a view of a string literal, so it stays valid after the call. None gives an empty text,
// as a complete calculation has no closing message.
inline std::string_view stopPrompt(StopReason reason) {
    switch (reason) {
    case StopReason::ZeroFrequency:
        return "工作频率（Freq）不能为 0，结果未更新，请检查！";
    case StopReason::NegativeGain:
        return "增益指标（Gain）不能为负数，结果未更新，请检查！";
    case StopReason::ZeroGain:
        return "增益指标（Gain）不能为 0，仅长边(A)已更新，请检查！";
    case StopReason::ApertureEqualsWaveguide:
        return "长边(A)与长边（a）相等，RH/RE及修正结果未更新，请检查！";
    case StopReason::OutOfRange:
        return "数值超出计算范围，未算出的结果未更新，请检查！";
    case StopReason::None:
        break;
    }
    return "";
}

// Ties a result field to the HornDesign member it shows. The member pointer lets loops go through
// the results by index.
struct ResultSlot {
    FieldId field;
    double HornDesign::*value;
};

// The order in which the results are computed and written.
inline constexpr std::array<ResultSlot, kHornResultCount> kResults{{
    {FieldId::Text5, &HornDesign::A},
    {FieldId::Text6, &HornDesign::B},
    {FieldId::Text8, &HornDesign::RH},
    {FieldId::Text9, &HornDesign::RE},
    {FieldId::Text7, &HornDesign::L},
    {FieldId::Text10, &HornDesign::ratioRHRE},
    {FieldId::Text11, &HornDesign::correctedL},
}};

inline std::string fieldName(FieldId field) {
    return "Text" + std::to_string(static_cast<int>(field));
}

inline bool mentionsInfinityOrNaN(std::string_view text) {
    std::string lower(text);
    // Lower-casing first catches spellings such as "INF" and "NaN". The parameter is unsigned char
    // because std::tolower is undefined for negative values, which bytes of UTF-8 text can be
    // where char is signed.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find("inf") != std::string::npos || lower.find("nan") != std::string::npos;
}

using FieldTexts = std::map<FieldId, std::string>;

// Collects problems instead of stopping at the first, so one run can report several.
class Checker {
public:
    std::vector<std::string> problems;

    void expect(bool condition, const std::string& what) {
        if (!condition) {
            problems.push_back(what);
        }
    }
};

// Checks the calculation's own result, independent of the view: the finished results form an
// unbroken run from the start of kResults, and the rest are NaN. With resultsDone = 1, A must be
// finite and the other six NaN.
inline void checkDesign(const HornDesign& design, Checker& check) {
    check.expect(design.resultsDone >= 0 && design.resultsDone <= kHornResultCount,
                 "resultsDone out of 0..7: " + std::to_string(design.resultsDone));
    // Comparing the two conditions covers both directions: a full set with a stop reason is wrong,
    // and so is a partial set without one.
    check.expect((design.stopReason == StopReason::None) ==
                     (design.resultsDone == kHornResultCount),
                 "a stop reason exactly when a result is missing");
    for (int i = 0; i < kHornResultCount; ++i) {
        const double value = design.*kResults[static_cast<std::size_t>(i)].value;
        if (i < design.resultsDone) {
            check.expect(std::isfinite(value), "result " + std::to_string(i) + " not finite");
        } else {
            check.expect(std::isnan(value), "result " + std::to_string(i) + " set after the stop");
        }
    }
}

// Returns what the recorded run did wrong, nothing when it kept every promise. `before` holds
// the field texts as they were when the command started.
inline std::vector<std::string> violations(const FieldTexts& before, const RecordingView& view,
                                           const NumberConventions& conventions) {
    Checker check;
    std::vector<RecordingView::Call> actions; // everything but reads, in order
    // Reads are left out, so the number and order of reads are not part of the contract.
    for (const RecordingView::Call& call : view.calls) {
        if (call.kind != RecordingView::CallKind::Read) {
            actions.push_back(call);
        }
    }
    // A field missing from the map counts as empty. find is used because operator[] does not work
    // on a const map.
    auto textBefore = [&](FieldId field) {
        const auto it = before.find(field);
        return it == before.end() ? std::string() : it->second;
    };
    auto textAfter = [&](FieldId field) {
        const auto it = view.fields.find(field);
        return it == view.fields.end() ? std::string() : it->second;
    };
    auto isWarning = [](const RecordingView::Call& call, std::string_view prompt) {
        return call.kind == RecordingView::CallKind::Message && call.text == prompt &&
               call.title == kTitle && call.icon == MessageIcon::Exclamation;
    };

    std::array<double, kInputs.size()> values{};
    for (std::size_t i = 0; i < kInputs.size(); ++i) {
        const std::string text = textBefore(kInputs[i].field);
        const std::optional<double> value = readNumericText(text, conventions);
        // The yes-or-no check and the conversion must agree on each text, or the command could
        // accept a field that it cannot read.
        check.expect(isNumericText(text, conventions) == value.has_value(),
                     fieldName(kInputs[i].field) + ": the check and the reading disagree");
        if (!value) {
            // The size test comes first and guards actions[0] when nothing was recorded. Size 1
            // also excludes the notice.
            check.expect(actions.size() == 1 && isWarning(actions[0], kInputs[i].invalidPrompt),
                         "exactly the one warning for " + fieldName(kInputs[i].field));
            for (const ResultSlot& result : kResults) {
                check.expect(textAfter(result.field) == textBefore(result.field),
                             fieldName(result.field) + " changed after a failed check");
            }
            // Later fields are not examined: only the first bad one may be warned about, and
            // without its value there is nothing to calculate.
            return check.problems;
        }
        check.expect(std::isfinite(*value),
                     fieldName(kInputs[i].field) + " passed the check with a value not finite");
        values[i] = *value;
    }

    const HornDesign design = designHorn({values[0], values[1], values[2], values[3]});
    checkDesign(design, check);
    // checkDesign has already reported a count outside 0 to 7; clamping keeps the counts and
    // indexes below within bounds even then.
    const auto done = static_cast<std::size_t>(std::clamp(design.resultsDone, 0, kHornResultCount));
    // The notice, the writes, and a closing message if a result is missing. A full run gives 1 + 7
    // + 0 = 8, and a gain of 0 gives 1 + 1 + 1 = 3.
    const std::size_t expectedActions = 1 + done + (done < kResults.size() ? 1 : 0);
    check.expect(actions.size() == expectedActions, "expected " + std::to_string(expectedActions) +
                                                        " writes and messages, got " +
                                                        std::to_string(actions.size()));
    // The wrong count is already noted, and actions[0] below needs at least one entry.
    if (actions.empty()) {
        return check.problems;
    }
    check.expect(actions[0].kind == RecordingView::CallKind::Message &&
                     actions[0].text == kNotice && actions[0].title == kTitle &&
                     actions[0].icon == MessageIcon::Information,
                 "the notice comes first");

    for (std::size_t i = 0; i < kResults.size(); ++i) {
        const ResultSlot& result = kResults[i];
        if (i >= done) {
            check.expect(textAfter(result.field) == textBefore(result.field),
                         fieldName(result.field) + " written though not computed");
            continue;
        }
        // Too few actions were recorded, which the count check has reported; going on would index
        // past the end.
        if (i + 1 >= actions.size()) {
            break;
        }
        // Shifted by one because the notice occupies position 0.
        const RecordingView::Call& write = actions[i + 1];
        const std::string where = fieldName(result.field) + " \"" + write.text + "\"";
        check.expect(write.kind == RecordingView::CallKind::Write && write.field == result.field,
                     "write " + std::to_string(i) + " should go to " + fieldName(result.field));
        check.expect(!mentionsInfinityOrNaN(write.text), where + " names infinity or NaN");
        // Read with the run's own conventions, so a result written with a decimal comma is
        // understood as such.
        const std::optional<double> back = readNumericText(write.text, conventions);
        check.expect(back.has_value(), where + " does not read back as a number");
        if (back) {
            // Compared to fifteen digits rather than for equality, since a text of that length
            // does not always give back the exact double.
            check.expect(oracle::agreesToFifteenDigits(design.*result.value, *back),
                         where + " does not read back as the value written");
        }
    }
    // Only with the right number of actions is the last one sure to be in the closing message's
    // place; otherwise a count problem would be reported a second time here.
    if (done < kResults.size() && actions.size() == expectedActions) {
        check.expect(isWarning(actions.back(), stopPrompt(design.stopReason)),
                     "the last message says why the calculation stopped");
    }
    return check.problems;
}

} // namespace varnoke::contract
