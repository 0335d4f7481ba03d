#include "calc/calculate_command.h"

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace varnoke {
namespace {

// Records every call in order; reading and writing act on a plain map of field texts.
class RecordingView : public DesignView {
public:
    struct Message {
        std::string prompt;
        std::string title;
        MessageIcon icon;
    };

    std::map<FieldId, std::string> fields;
    mutable std::vector<std::string> calls;
    std::vector<Message> messages;

    void setInputs(const std::string& a, const std::string& b, const std::string& freq,
                   const std::string& gain) {
        fields[FieldId::Text1] = a;
        fields[FieldId::Text2] = b;
        fields[FieldId::Text3] = freq;
        fields[FieldId::Text4] = gain;
    }

    std::string fieldText(FieldId field) const override {
        calls.push_back("read " + name(field));
        const auto it = fields.find(field);
        return it == fields.end() ? std::string() : it->second;
    }

    void setFieldText(FieldId field, std::string_view text) override {
        calls.push_back("write " + name(field) + " " + std::string(text));
        fields[field] = std::string(text);
    }

    void showMessage(std::string_view prompt, std::string_view title, MessageIcon icon) override {
        calls.push_back(std::string(icon == MessageIcon::Information ? "info " : "warn ") +
                        std::string(prompt));
        messages.push_back({std::string(prompt), std::string(title), icon});
    }

    std::vector<std::string> writes() const {
        std::vector<std::string> result;
        for (const std::string& call : calls) {
            if (call.rfind("write ", 0) == 0) {
                result.push_back(call);
            }
        }
        return result;
    }

private:
    static std::string name(FieldId field) {
        return "Text" + std::to_string(static_cast<int>(field));
    }
};

const std::string kNotice = "info 程序中增益指标输入为无量纲的呦~~别搞错了喔~~";

const std::vector<std::string> kWorkedExampleWrites = {
    "write Text5 135",
    "write Text6 104.022840396592",
    "write Text8 202.5",
    "write Text9 180.345855402915",
    "write Text7 168.21",
    "write Text10 1.08627103856706",
    "write Text11 162.731321095759",
};

TEST(RunCalculationTest, WorkedExampleShowsTheNoticeThenWritesInComputationOrder) {
    RecordingView view;
    view.setInputs("22.86", "10.16", "10", "100");
    runCalculation(view);

    const std::vector<std::string> expected = {"read Text1",
                                               "read Text2",
                                               "read Text3",
                                               "read Text4",
                                               kNotice,
                                               kWorkedExampleWrites[0],
                                               kWorkedExampleWrites[1],
                                               kWorkedExampleWrites[2],
                                               kWorkedExampleWrites[3],
                                               kWorkedExampleWrites[4],
                                               kWorkedExampleWrites[5],
                                               kWorkedExampleWrites[6]};
    EXPECT_EQ(view.calls, expected);
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].title, "------温馨提示------");
    EXPECT_EQ(view.messages[0].icon, MessageIcon::Information);
}

struct InvalidCase {
    const char* name;
    const char* a;
    const char* b;
    const char* freq;
    const char* gain;
    const char* warning;
};

void PrintTo(const InvalidCase& c, std::ostream* out) {
    *out << c.name;
}

class RunCalculationInvalidTest : public testing::TestWithParam<InvalidCase> {};

TEST_P(RunCalculationInvalidTest, WarnsAboutTheFirstBadFieldOnly) {
    const InvalidCase& c = GetParam();
    RecordingView view;
    view.setInputs(c.a, c.b, c.freq, c.gain);
    view.fields[FieldId::Text5] = "old";
    runCalculation(view);

    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].prompt, c.warning);
    EXPECT_EQ(view.messages[0].title, "------温馨提示------");
    EXPECT_EQ(view.messages[0].icon, MessageIcon::Exclamation);
    EXPECT_TRUE(view.writes().empty());
    EXPECT_EQ(view.fields[FieldId::Text5], "old");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunCalculationInvalidTest,
    testing::Values(InvalidCase{"AllEmpty", "", "", "", "", "长边（a）输入有误，请检查！"},
                    InvalidCase{"SecondOfSeveral", "22.86", "x", "", "",
                                "宽边（b）输入有误，请检查！"},
                    InvalidCase{"FrequencyWithUnit", "22.86", "10.16", "10GHz", "100",
                                "工作频率（Freq）输入有误，请检查！"},
                    InvalidCase{"GainInDecibels", "22.86", "10.16", "10", "20dB",
                                "增益指标（Gain）输入有误，请检查！"},
                    InvalidCase{"OverflowingNumber", "22.86", "10.16", "10", "1e999",
                                "增益指标（Gain）输入有误，请检查！"},
                    InvalidCase{"HugeExponent", "1e99999999999", "10.16", "10", "100",
                                "长边（a）输入有误，请检查！"}),
    [](const testing::TestParamInfo<InvalidCase>& info) { return info.param.name; });

TEST(RunCalculationTest, EmbeddedNulCharacterIsNotANumber) {
    RecordingView view;
    view.setInputs(std::string("1\0002", 3), "10.16", "10", "100");
    runCalculation(view);
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].prompt, "长边（a）输入有误，请检查！");
}

TEST(RunCalculationTest, AFailedClickLeavesTheEarlierResults) {
    RecordingView view;
    view.setInputs("22.86", "10.16", "10", "100");
    runCalculation(view);
    const auto resultsBefore = view.fields;

    view.fields[FieldId::Text3] = "";
    view.calls.clear();
    runCalculation(view);
    EXPECT_TRUE(view.writes().empty());
    for (int id = 5; id <= 11; ++id) {
        EXPECT_EQ(view.fields[static_cast<FieldId>(id)],
                  resultsBefore.at(static_cast<FieldId>(id)));
    }
}

TEST(RunCalculationTest, ClickingTwiceRepeatsNoticeAndWrites) {
    RecordingView view;
    view.setInputs("22.86", "10.16", "10", "100");
    runCalculation(view);
    runCalculation(view);
    EXPECT_EQ(view.messages.size(), 2u);
    std::vector<std::string> twice = kWorkedExampleWrites;
    twice.insert(twice.end(), kWorkedExampleWrites.begin(), kWorkedExampleWrites.end());
    EXPECT_EQ(view.writes(), twice);
}

struct StopCase {
    const char* name;
    const char* a;
    const char* freq;
    const char* gain;
    std::vector<std::string> writes;
    const char* reason;
};

void PrintTo(const StopCase& c, std::ostream* out) {
    *out << c.name;
}

class RunCalculationStopTest : public testing::TestWithParam<StopCase> {};

TEST_P(RunCalculationStopTest, WritesWhatWasComputedAndSaysWhy) {
    const StopCase& c = GetParam();
    RecordingView view;
    view.setInputs(c.a, "10.16", c.freq, c.gain);
    runCalculation(view);

    EXPECT_EQ(view.writes(), c.writes);
    ASSERT_EQ(view.messages.size(), 2u);
    EXPECT_EQ(view.messages[0].icon, MessageIcon::Information);
    EXPECT_EQ(view.messages[1].prompt, c.reason);
    EXPECT_EQ(view.messages[1].title, "------温馨提示------");
    EXPECT_EQ(view.messages[1].icon, MessageIcon::Exclamation);
    EXPECT_EQ(view.calls.back(), "warn " + std::string(c.reason)) << "the reason comes last";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunCalculationStopTest,
    testing::Values(StopCase{"ZeroFrequency",
                             "22.86",
                             "0",
                             "100",
                             {},
                             "工作频率（Freq）不能为 0，结果未更新，请检查！"},
                    StopCase{"NegativeGain",
                             "22.86",
                             "10",
                             "-5",
                             {},
                             "增益指标（Gain）不能为负数，结果未更新，请检查！"},
                    StopCase{"ZeroGain",
                             "22.86",
                             "10",
                             "0",
                             {"write Text5 0"},
                             "增益指标（Gain）不能为 0，仅长边(A)已更新，请检查！"},
                    StopCase{"ApertureEqualsWaveguide",
                             "135",
                             "10",
                             "100",
                             {"write Text5 135", "write Text6 104.022840396592",
                              "write Text8 202.5", "write Text9 180.345855402915", "write Text7 0"},
                             "长边(A)与长边（a）相等，RH/RE及修正结果未更新，请检查！"},
                    StopCase{"Overflow",
                             "22.86",
                             "1e-307",
                             "100",
                             {},
                             "数值超出计算范围，未算出的结果未更新，请检查！"}),
    [](const testing::TestParamInfo<StopCase>& info) { return info.param.name; });

TEST(RunCalculationTest, ComputesWithTheNumberTheCheckRead) {
    // "1,000" passes as a thousand where the comma groups digits; computing with its leading
    // number 1 instead would be a silently wrong result.
    RecordingView grouped;
    grouped.setInputs("22.86", "10.16", "10", "1,000");
    RecordingView plain;
    plain.setInputs("22.86", "10.16", "10", "1000");
    runCalculation(grouped);
    runCalculation(plain);
    EXPECT_EQ(grouped.writes(), plain.writes());

    RecordingView commaDecimal;
    commaDecimal.setInputs("22,86", "10,16", "1,5", "100");
    RecordingView periodDecimal;
    periodDecimal.setInputs("22.86", "10.16", "1.5", "100");
    runCalculation(commaDecimal, NumberConventions{",", "."});
    runCalculation(periodDecimal);
    ASSERT_EQ(commaDecimal.writes().size(), 7u);
    EXPECT_EQ(commaDecimal.fields[FieldId::Text5], "900");
    for (int id = 5; id <= 11; ++id) {
        std::string expected = periodDecimal.fields[static_cast<FieldId>(id)];
        std::replace(expected.begin(), expected.end(), '.', ',');
        EXPECT_EQ(commaDecimal.fields[static_cast<FieldId>(id)], expected) << "Text" << id;
    }
}

TEST(RunCalculationTest, AMegabyteTextIsWarnedAboutQuickly) {
    RecordingView view;
    view.setInputs(std::string(1 << 20, '7') + "x", "10.16", "10", "100");
    runCalculation(view);
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].prompt, "长边（a）输入有误，请检查！");

    RecordingView digits;
    digits.setInputs(std::string(1 << 20, '7'), "10.16", "10", "100");
    runCalculation(digits);
    ASSERT_EQ(digits.messages.size(), 1u);
    EXPECT_EQ(digits.messages[0].prompt, "长边（a）输入有误，请检查！") << "too large a number";
}

} // namespace
} // namespace varnoke
