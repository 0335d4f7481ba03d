// What reaches a terminal: text output and messages escape every control character from
// outside, CSV and JSON keep their own rules, and a line never outgrows the bytes reserved
// for it.
#include "tables/design_evaluator.h"
#include "tables/visible_text.h"
#include "tests/cli/cli_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace varnoke::cli {

using namespace tables;
namespace {

using testing::runWith;

// Whether any character that could drive a terminal or reorder a line is in the text as it is.
bool holdsTerminalControl(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const std::optional<DecodedCodePoint> decoded = decodeUtf8(text.substr(pos));
        if (!decoded) {
            return true;
        }
        if (isTerminalControl(decoded->value) && text[pos] != '\n' && text[pos] != '\t') {
            return true;
        }
        pos += decoded->length;
    }
    return false;
}

struct HostileField {
    const char* name;
    std::string field;
    // How text output and messages show it.
    std::string shown;
};

std::ostream& operator<<(std::ostream& out, const HostileField& field) {
    return out << field.name;
}

const std::vector<HostileField> kHostileFields = {
    {"TitleAndClearScreen", "22.86\x1b]0;title\a\x1b[2J", "22.86\\x1b]0;title\\x07\\x1b[2J"},
    {"CarriageReturnOverwrites", "1\rfake", "1\\x0dfake"},
    {"NulAndBackspace", std::string("1\0\b2", 4), "1\\x00\\x082"},
    {"Delete", "1\x7f", "1\\x7f"},
    {"C1ControlSequenceIntroducer",
     "1\xc2\x9b"
     "31m",
     "1\\u009b31m"},
    {"C1NextLine", "1\xc2\x85", "1\\u0085"},
    {"RightToLeftOverride",
     "1\xe2\x80\xae"
     "0.01",
     "1\\u202e0.01"},
    {"LeftToRightEmbedding",
     "\xe2\x80\xaa"
     "5",
     "\\u202a5"},
    {"PopDirectionalFormatting", "5\xe2\x80\xac", "5\\u202c"},
    {"RightToLeftIsolate",
     "\xe2\x81\xa7"
     "5\xe2\x81\xa9",
     "\\u20675\\u2069"},
    {"FirstStrongIsolate",
     "\xe2\x81\xa8"
     "5",
     "\\u20685"},
};

// --- The escaping rule ------------------------------------------------------------------------

class VisibleTextTest : public ::testing::TestWithParam<HostileField> {};

TEST_P(VisibleTextTest, EveryControlIsEscapedAndNothingElse) {
    StringOut out;
    appendVisible(out, GetParam().field, true);
    EXPECT_EQ(out.text, GetParam().shown);
    EXPECT_FALSE(holdsTerminalControl(out.text));
    EXPECT_LE(out.text.size(), mostVisibleBytes(GetParam().field.size()));
    testing::StringSink sink;
    BufferedSink err(sink);
    writeMessage(err, tr("%1", {GetParam().field}));
    err.flush();
    EXPECT_EQ(sink.text, "varnoke-calc: " + GetParam().shown + "\n");
}

INSTANTIATE_TEST_SUITE_P(Fields, VisibleTextTest, ::testing::ValuesIn(kHostileFields),
                         ::testing::PrintToStringParamName());

TEST(VisibleTextTest, PrintableTextTabsAndOtherScriptsStayAsTheyAre) {
    for (const std::string text :
         {"22.86", "喇叭天线 ２２．８６", "\xe2\x80\x8f", "a\tb", "\xc2\xa0\xc2\xa9", ""}) {
        StringOut out;
        appendVisible(out, text, true);
        EXPECT_EQ(out.text, text);
    }
    // A message is one line: there a tab is escaped too.
    testing::StringSink sink;
    BufferedSink err(sink);
    writeMessage(err, tr("a\tb"));
    err.flush();
    EXPECT_EQ(sink.text, "varnoke-calc: a\\x09b\n");
}

TEST(VisibleTextTest, BytesThatAreNoUtf8AreEscapedOneByOne) {
    // A lone 0x9B is CSI to a terminal that reads eight-bit controls.
    StringOut out;
    appendVisible(out,
                  "1\x9b"
                  "2\xe2\x80\xff\xc0\xb0",
                  true);
    EXPECT_EQ(out.text, "1\\x9b2\\xe2\\x80\\xff\\xc0\\xb0");
    EXPECT_LE(out.text.size(), mostVisibleBytes(9));
}

TEST(VisibleTextTest, QuotedCutsLongTextsAtTheStartOfACharacter) {
    const std::string longText = std::string(59, 'x') + "设计";
    EXPECT_EQ(shownQuoted(longText), "'" + std::string(59, 'x') + "...'");
    EXPECT_EQ(shownQuoted(std::string(60, 'y')), "'" + std::string(60, 'y') + "'");
}

// --- The program's output ---------------------------------------------------------------------

// A batch with a hostile field in each input column in turn and in a column passed through.
class HostileBatchTest : public ::testing::TestWithParam<std::tuple<HostileField, std::size_t>> {
protected:
    static std::string file(const std::string& field, std::size_t column) {
        std::vector<std::string> cells = {"22.86", "10.16", "10", "100", "name"};
        cells[column] = field;
        std::string row;
        for (const std::string& cell : cells) {
            row += (row.empty() ? "" : ",") + ("\"" + cell + "\"");
        }
        return "a,b,freq,gain,note\n" + row + "\n";
    }
};

TEST_P(HostileBatchTest, TextAndMessagesShowItEscapedCsvPassesItThrough) {
    const auto& [hostile, column] = GetParam();
    const std::string input = file(hostile.field, column);
    const testing::RunResult text = runWith({"--input", "-", "--format", "text"}, input);
    EXPECT_FALSE(holdsTerminalControl(text.out)) << text.out;
    EXPECT_FALSE(holdsTerminalControl(text.err)) << text.err;
    if (column < kInputCount) {
        // Not a number, so the message names it as well.
        EXPECT_EQ(text.status, kExitNotANumber);
        const std::string name(kInputNames[column]);
        EXPECT_NE(text.out.find(name + "=" + hostile.shown), std::string::npos) << text.out;
        EXPECT_NE(text.err.find(name + ": '" + hostile.shown + "' is not a number"),
                  std::string::npos)
            << text.err;
    } else {
        EXPECT_EQ(text.status, kExitComplete) << text.err;
    }

    const testing::RunResult csv = runWith({"--input", "-", "--format", "csv"}, input);
    EXPECT_NE(csv.out.find(hostile.field), std::string::npos);
    // JSON escapes C0 as its grammar asks, and keeps the rest: it is data too.
    const testing::RunResult json = runWith({"--input", "-", "--format", "json"}, input);
    EXPECT_EQ(
        std::count_if(json.out.begin(), json.out.end(),
                      [](char c) { return static_cast<unsigned char>(c) < 0x20 && c != '\n'; }),
        0)
        << json.out;
}

INSTANTIATE_TEST_SUITE_P(FieldsAndColumns, HostileBatchTest,
                         ::testing::Combine(::testing::ValuesIn(kHostileFields),
                                            ::testing::Range<std::size_t>(0, 5)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "InColumn" +
                                    std::to_string(std::get<1>(info.param));
                         });

TEST(HostileSweepTest, ArgumentsAreShownEscapedInEveryPlace) {
    // A list makes a sweep, which has a heading per design.
    const testing::RunResult result =
        runWith({"--a", "22.86", "--b", "10.16", "--freq", "10,1\x1b[2J\x9b", "--gain", "100"});
    EXPECT_EQ(result.status, kExitNotANumber);
    EXPECT_NE(result.out.find("freq=1\\x1b[2J\\x9b gain=100"), std::string::npos) << result.out;
    EXPECT_NE(result.err.find("freq: '1\\x1b[2J\\x9b' is not a number"), std::string::npos)
        << result.err;
    EXPECT_FALSE(holdsTerminalControl(result.out));
}

TEST(HostileSweepTest, FileNamesAndOptionsInMessagesAreEscaped) {
    const testing::RunResult missing = runWith({"--input", "x\x1b[2J.csv"});
    EXPECT_EQ(missing.err,
              "varnoke-calc: cannot read 'x\\x1b[2J.csv': No such file or directory\n");
    const testing::RunResult unknown = runWith({"--\xe2\x80\xae"
                                                "a",
                                                "1"});
    EXPECT_EQ(unknown.status, kExitUsage);
    EXPECT_FALSE(holdsTerminalControl(unknown.err)) << unknown.err;
    EXPECT_NE(unknown.err.find("'--\\u202ea'"), std::string::npos) << unknown.err;
}

} // namespace
} // namespace varnoke::cli
