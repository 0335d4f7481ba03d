/*
 * Checks how varnoke-calc reads batch files in several encodings and how it treats columns that
 * carry its own result names. The valid files are tested by comparison: a UTF-8 twin is run first,
 * and the encoded bytes must then give the same status and output, apart from an expected
 * byte-order mark or note. The invalid files must stop with a message that gives row, column and
 * offending bytes. The column tests feed CSV output back in as input and expect the results to be
 * computed anew.
 */
#include "tests/cli/cli_harness.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace varnoke::cli {

using namespace tables;
namespace {

using testing::FakeEnvironment;
using testing::RunResult;

// A batch as Excel saves it: CRLF, a Chinese column name and Chinese text beside the numbers,
// one row that computes, one whose frequency is no number. The characters need one, two, three
// and four bytes in UTF-8, two and four in GB18030, and a surrogate pair in UTF-16.
const std::string kBatchUtf8 = "a,b,freq,gain,名称\r\n"
                               "22.86,10.16,10,100,喇叭天线😀\r\n"
                               "22.86,10.16,x,100,€\r\n";
// Written as byte escapes so that the data does not depend on the encoding of the source file. The
// text must stay the same as kBatchUtf8, field by field, because the outputs of the two are
// compared whole.
const std::string kBatchGb18030 =
    "a,b,freq,gain,\xC3\xFB\xB3\xC6\r\n"
    "22.86,10.16,10,100,\xC0\xAE\xB0\xC8\xCC\xEC\xCF\xDF\x94\x39\xFC\x36\r\n"
    "22.86,10.16,x,100,\xA2\xE3\r\n";
// Excel's "Unicode text": UTF-16 with tabs between the fields.
const std::string kBatchTsvUtf8 = "a\tb\tfreq\tgain\t名称\r\n"
                                  "22.86\t10.16\t10\t100\t喇叭天线😀\r\n"
                                  "22.86\t10.16\tx\t100\t€\r\n";
const std::u16string kBatchTsvUtf16 = u"a\tb\tfreq\tgain\t名称\r\n"
                                      u"22.86\t10.16\t10\t100\t喇叭天线😀\r\n"
                                      u"22.86\t10.16\tx\t100\t€\r\n";

// Splits each unit by shifting, so the result does not depend on the byte order of the machine
// running the test. The unit D83D becomes 3D D8 in little-endian order and D8 3D in big-endian.
// With mark set, FEFF goes through the same loop and so comes out in the file's own byte order.
std::string utf16Bytes(const std::u16string& text, bool bigEndian, bool mark) {
    std::string bytes;
    const std::u16string marked = mark ? u"\uFEFF" + text : text;
    for (char16_t unit : marked) {
        const auto high = static_cast<char>(unit >> 8);
        const auto low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

// One valid input with what its run may add to the twin's output. Both flags default to false, so
// a case that leaves them out expects output identical to the twin's.
struct EncodedFile {
    std::string name;
    std::string bytes;
    std::vector<std::string> options;
    // The same file in UTF-8 without a mark, whose output it must give.
    std::string utf8;
    // Whether CSV output starts with a byte-order mark, for Excel.
    bool marksCsv = false;
    // Whether the program says on standard error that it read GB18030.
    bool saysGb18030 = false;
};

// GoogleTest finds this through the argument's namespace and uses it to describe a parameter; it
// keeps whole files of raw bytes out of the test listing and failure messages.
void PrintTo(const EncodedFile& file, std::ostream* os) {
    *os << file.name;
}

class EncodedFileTest : public ::testing::TestWithParam<EncodedFile> {};

const char* const kMark = "\xEF\xBB\xBF";
const char* const kGb18030Note =
    "varnoke-calc: note: 'in.csv' is not UTF-8; it is read as GB18030\n";

TEST_P(EncodedFileTest, GivesTheOutputOfItsUtf8TwinInEveryFormat) {
    const EncodedFile& file = GetParam();
    for (const char* format : {"text", "csv", "json"}) {
        // Pieces of 1 and 3 bytes cut through every multi-byte sequence.
        for (std::size_t pieceSize : {std::size_t{1}, std::size_t{3}, std::size_t{1} << 16}) {
            FakeEnvironment environment;
            environment.pieceSize = pieceSize;
            environment.files["in.csv"] = file.utf8;
            // The twin runs under the same file name, piece size and format, so that any
            // difference left between the two results comes from the encoding. The batch holds a
            // row whose frequency is x, which is why the status is compared with the twin's and
            // not with a fixed value.
            const RunResult expected = environment.run({"--input", "in.csv", "--format", format});
            if (std::string(format) != "text") {
                // Guards the comparison itself: if the Chinese text were missing from both
                // outputs, they would still be equal and the test would prove nothing about
                // decoding.
                ASSERT_NE(expected.out.find("喇叭"), std::string::npos) << expected.out;
            }
            environment.files["in.csv"] = file.bytes;
            std::vector<std::string> arguments{"--input", "in.csv", "--format", format};
            arguments.insert(arguments.end(), file.options.begin(), file.options.end());
            const RunResult result = environment.run(arguments);
            EXPECT_EQ(result.status, expected.status) << result.err;
            // A byte-order mark is expected in CSV only; the text and JSON outputs of the same
            // file must match the twin's without one.
            const bool marked = file.marksCsv && std::string(format) == "csv";
            EXPECT_EQ(result.out, (marked ? kMark : "") + expected.out) << format;
            // The GB18030 note has to come before whatever the twin's run reports, since the whole
            // of standard error is compared.
            EXPECT_EQ(result.err, (file.saysGb18030 ? kGb18030Note : "") + expected.err) << format;
        }
    }
}

// The last two values of a case are marksCsv and saysGb18030. Gb18030Found sets both, while
// Gb18030Given sets only the first: the note belongs to an encoding the program found out by
// itself, not to one named by the user. In the long ASCII case 200,000 newlines stand before the
// first GB18030 byte, more than the largest piece of 65,536 bytes, so the first piece cannot show
// the encoding.
INSTANTIATE_TEST_SUITE_P(
    Files, EncodedFileTest,
    ::testing::Values(
        EncodedFile{"Utf8WithMark", kMark + kBatchUtf8, {}, kBatchUtf8, true},
        EncodedFile{"Utf8Given", kBatchUtf8, {"--encoding", "utf-8"}, kBatchUtf8},
        EncodedFile{"Gb18030Found", kBatchGb18030, {}, kBatchUtf8, true, true},
        EncodedFile{"Gb18030Given", kBatchGb18030, {"--encoding=gb18030"}, kBatchUtf8, true},
        // The names GB18030's subsets go by, in any case, as a Chinese user has them at hand.
        EncodedFile{"GbkGiven", kBatchGb18030, {"--encoding", "gbk"}, kBatchUtf8, true},
        EncodedFile{"Cp936Given", kBatchGb18030, {"--encoding", "CP936"}, kBatchUtf8, true},
        EncodedFile{"Gb2312Given", kBatchGb18030, {"--encoding", "GB2312"}, kBatchUtf8, true},
        EncodedFile{"Utf8GivenWithoutHyphen", kBatchUtf8, {"--encoding", "UTF8"}, kBatchUtf8},
        EncodedFile{"Gb18030AfterLongAscii",
                    "a,b,freq,gain,note\n" + std::string(200'000, '\n') +
                        "22.86,10.16,10,100,\xC0\xAE\xB0\xC8\n",
                    {},
                    "a,b,freq,gain,note\n" + std::string(200'000, '\n') +
                        "22.86,10.16,10,100,喇叭\n",
                    // Found after the header was written, too late for a byte-order mark.
                    false,
                    true},
        EncodedFile{
            "Utf16LittleEndian", utf16Bytes(kBatchTsvUtf16, false, true), {}, kBatchTsvUtf8, true},
        EncodedFile{
            "Utf16BigEndian", utf16Bytes(kBatchTsvUtf16, true, true), {}, kBatchTsvUtf8, true},
        EncodedFile{"Utf16GivenWithoutMark",
                    utf16Bytes(kBatchTsvUtf16, false, false),
                    {"--encoding", "utf-16"},
                    kBatchTsvUtf8,
                    true}),
    [](const ::testing::TestParamInfo<EncodedFile>& info) { return info.param.name; });

// One broken input; message is the part of the error that follows the program and file name.
struct InvalidFile {
    std::string name;
    std::string bytes;
    std::vector<std::string> options;
    std::string message;
};

void PrintTo(const InvalidFile& file, std::ostream* os) {
    *os << file.name;
}

class InvalidFileTest : public ::testing::TestWithParam<InvalidFile> {};

// Never a replacement character: the run stops where the bytes are wrong, saying where.
TEST_P(InvalidFileTest, StopsNamingTheRowAndColumn) {
    FakeEnvironment environment;
    environment.files["in.csv"] = GetParam().bytes;
    std::vector<std::string> arguments{"--input", "in.csv", "--format", "json"};
    // Options of the case are appended to the common ones, so an empty list leaves the program to
    // find the encoding itself.
    arguments.insert(arguments.end(), GetParam().options.begin(), GetParam().options.end());
    const RunResult result = environment.run(arguments);
    EXPECT_EQ(result.status, kExitUsage);
    EXPECT_NE(result.err.find("varnoke-calc: 'in.csv': " + GetParam().message), std::string::npos)
        << result.err;
    // Looks for the JSON escape of U+FFFD. Standard output need not be empty here, since the test
    // only demands that no such escape is in it.
    EXPECT_EQ(result.out.find("\\ufffd"), std::string::npos) << result.out;
}

const std::string kHeader = "a,b,freq,gain,note\n";

// Columns count characters from 1, not bytes. The text "22.86,10.16,10,100," is 19 characters
// long, so the note begins at column 20, and FF after "ab" is at column 22. In
// NeitherUtf8NorGb18030 the C3 FB of row 3 rules out UTF-8; read as GB18030, the bytes E5 90 8D of
// 名 give one character from E5 90 at column 20, and 8D followed by a newline fails at column 21.
// The message quotes four bytes there, and fewer in cases where the file ends sooner.
INSTANTIATE_TEST_SUITE_P(
    Files, InvalidFileTest,
    ::testing::Values(InvalidFile{"Utf8WithMark",
                                  kMark + kHeader + "22.86,10.16,10,100,ab\xFF\n",
                                  {},
                                  "row 2, column 22: the bytes FF 0A are no UTF-8 text"},
                      // Not all UTF-8, so read as GB18030, which it is not either.
                      InvalidFile{"NeitherUtf8NorGb18030",
                                  kHeader + "22.86,10.16,10,100,名\n1,2,3,4,\xC3\xFB\n",
                                  {},
                                  "row 2, column 21: the bytes 8D 0A 31 2C are no GB18030 text"},
                      InvalidFile{"Utf8CutOffAtTheEnd",
                                  kHeader + "22.86,10.16,10,100,\xE5\x96",
                                  {"--encoding", "utf-8"},
                                  "row 2, column 20: the bytes E5 96 are no UTF-8 text"},
                      InvalidFile{"Utf8Given",
                                  kHeader + "22.86,10.16,10,100,\xC0\xAE\n",
                                  {"--encoding", "utf-8"},
                                  "row 2, column 20: the bytes C0 AE 0A are no UTF-8 text"},
                      InvalidFile{"Gb18030",
                                  kHeader + "22.86,10.16,10,100,\xC0\xAE\xFF\xFF\n",
                                  {},
                                  "row 2, column 21: the bytes FF FF 0A are no GB18030 text"},
                      InvalidFile{"Gb18030CutOff",
                                  kHeader + "22.86,10.16,10,100,\xC0\xAE\x81",
                                  {},
                                  "row 2, column 21: the bytes 81 are no GB18030 text"},
                      InvalidFile{"Utf16LoneSurrogate",
                                  utf16Bytes(u"a,b\n\xD83D,", false, true),
                                  {},
                                  "row 2, column 1: the bytes 3D D8 2C 00 are no UTF-16 text"},
                      InvalidFile{"Utf16OddLength",
                                  utf16Bytes(u"a,b\nxy", false, true) + "z",
                                  {},
                                  "row 2, column 3: the bytes 7A are no UTF-16 text"}),
    [](const ::testing::TestParamInfo<InvalidFile>& info) { return info.param.name; });

TEST(EncodingOptionTest, BomOptionMarksCsvAlone) {
    FakeEnvironment environment;
    environment.files["in.csv"] = kBatchUtf8;
    const RunResult plain = environment.run({"--input", "in.csv", "--format", "csv"});
    // A search with rfind at position 0 succeeds only for a prefix, so this also shows that the
    // plain run writes no mark. The comma after 名称 shows that further columns follow the input's
    // own.
    EXPECT_EQ(plain.out.rfind("a,b,freq,gain,名称,", 0), 0u) << plain.out;
    EXPECT_EQ(environment.run({"--input", "in.csv", "--format", "csv", "--bom"}).out,
              kMark + plain.out);
    // Beside JSON it would do nothing, so it is refused.
    EXPECT_EQ(environment.run({"--input", "in.csv", "--format", "json", "--bom"}).status,
              kExitUsage);
    // The option also holds for a sweep given by arguments, where no input file is involved.
    const RunResult sweep = environment.run({"--a", "22.86", "--b", "10.16", "--freq", "10",
                                             "--gain", "100", "--format", "csv", "--bom"});
    EXPECT_EQ(sweep.out.rfind(std::string(kMark) + "a,b,freq,gain,A,", 0), 0u) << sweep.out;
    const RunResult unknown = environment.run({"--input", "in.csv", "--encoding", "latin-1"});
    EXPECT_EQ(unknown.status, kExitUsage);
    EXPECT_NE(unknown.err.find("--encoding must be auto, utf-8, gb18030 or utf-16"),
              std::string::npos);
}

// --- Column names ----------------------------------------------------------------------------

// The program's own CSV, read again, gives itself: result columns are computed, not copied.
TEST(ColumnNameTest, OutputFedBackGivesTheSameOutput) {
    // Runs once with plain gains and once with decibels. The first element spells out its type
    // because the type of the list is deduced from it.
    for (const std::vector<std::string>& gainOptions :
         {std::vector<std::string>{"--gain", "100,0,-1"}, {"--gain-db", "20,20.5"}}) {
        FakeEnvironment environment;
        std::vector<std::string> sweep{"--a",    "22.86", "--b",      "10.16",
                                       "--freq", "10,0",  "--format", "csv"};
        sweep.insert(sweep.end(), gainOptions.begin(), gainOptions.end());
        const RunResult first = environment.run(sweep);
        // The frequency 0 and, in the first round, the gains 0 and -1 are in the sweep on purpose,
        // so a status other than complete is allowed; only a usage error would leave no CSV worth
        // feeding back.
        ASSERT_NE(first.status, kExitUsage) << first.err;
        environment.files["out.csv"] = first.out;
        const RunResult again = environment.run({"--input", "out.csv", "--format", "csv"});
        EXPECT_EQ(again.out, first.out);
        EXPECT_EQ(again.status, first.status);
        EXPECT_NE(again.err.find("the columns "), std::string::npos) << again.err;
        // Fed back once more, the note stays one line and the output the same.
        environment.files["out.csv"] = again.out;
        const RunResult third = environment.run({"--input", "out.csv", "--format", "csv"});
        EXPECT_EQ(third.out, first.out);
    }
}

TEST(ColumnNameTest, ColumnsNamedLikeResultsAreComputedWithOneNote) {
    FakeEnvironment environment;
    // The values 1, 2 and 3 under the result names are deliberately wrong: A must come out as 135,
    // so a copied value would be noticed. Only 名称 may remain among the input's own columns.
    environment.files["in.csv"] =
        "a,b,freq,gain,A,L,results_done,名称\n22.86,10.16,10,100,1,2,3,x\n";
    const RunResult result = environment.run({"--input", "in.csv", "--format", "json"});
    EXPECT_EQ(result.status, kExitComplete);
    // Comparing the whole of standard error proves that the three names share one note and that
    // nothing else is reported.
    EXPECT_EQ(result.err, "varnoke-calc: note: 'in.csv': the columns A, L, results_done are "
                          "results; they are computed again, not copied\n");
    EXPECT_NE(result.out.find(R"("columns":{"名称":"x"})"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find(R"("A":"135")"), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find(R"("A":"1")"), std::string::npos) << result.out;
}

} // namespace
} // namespace varnoke::cli
