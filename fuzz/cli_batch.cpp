// varnoke-calc on a batch file of any bytes. The first byte picks the output format and whether
// numbers are read in a German locale; the rest is the file. Whatever the file holds, the
// program ends with a documented status, writes nothing when it refuses the file, and
// otherwise writes exactly one row per record of the file after its header; a header that names
// a job's inputs makes it a batch of jobs, which, like the analyses, leaves out the rows it
// refuses and names them on standard error.
#include "fuzz_check.h"
#include "tables/record_reader.h"
#include "tables/text_decoding.h"
#include "tests/cli/cli_harness.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using namespace varnoke::cli;
using varnoke::tables::DecodingSource;
using varnoke::tables::InputEncoding;
using varnoke::tables::Record;
using varnoke::tables::RecordReader;

// The records the program reads: after the bytes are decoded as it decodes them.
std::size_t countRecords(const std::string& text, bool* namesAJob = nullptr) {
    testing::StringSource source(text);
    DecodingSource decoded(source, InputEncoding::Auto, "input", nullptr);
    RecordReader reader(decoded);
    Record record;
    std::size_t count = 0;
    while (reader.next(record)) {
        if (count == 0 && namesAJob != nullptr) {
            *namesAJob = std::any_of(record.fields.begin(), record.fields.end(), [](auto field) {
                return field == "f_over_d" || field == "beamwidth_e" || field == "beamwidth_h";
            });
        }
        ++count;
    }
    return count;
}

// Standard error without the notes, which go with a complete run too: the encoding found, result
// columns of the input computed again, a frequency outside a guide's band.
std::string withoutNotes(const std::string& err) {
    std::string kept;
    std::size_t start = 0;
    while (start < err.size()) {
        const std::size_t end = std::min(err.find('\n', start), err.size());
        const std::string_view line(err.data() + start, end - start);
        if (!line.starts_with("varnoke-calc: note: ")) {
            kept.append(line).push_back('\n');
        }
        start = end + 1;
    }
    return kept;
}

std::size_t countLines(const std::string& text) {
    std::size_t count = 0;
    for (char c : text) {
        count += c == '\n' ? 1 : 0;
    }
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const char* formats[] = {"csv", "json", "text"};
    const std::uint8_t selector = data[0];
    const std::string format = formats[selector % 3];
    const bool german = (selector / 3) % 2 == 1;
    testing::FakeEnvironment environment;
    environment.input.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
    environment.pieceSize = 1 + selector % 7;
    environment.locale = varnoke::NumberConventions{",", "."};
    std::vector<std::string> arguments = {"--input", "-", "--format", format};
    if (german) {
        arguments.push_back("--locale");
    }
    const testing::RunResult result = environment.run(arguments);

    const std::string where = "format " + format + (german ? " --locale" : "") + ", input \"" +
                              varnoke::fuzz::escaped(environment.input) + "\"";
    FUZZ_CHECK(result.status >= 0 && result.status <= 3,
               "status " + std::to_string(result.status) + ", " + where);
    if (result.status == kExitUsage) {
        // Bytes that are no text are found where they stand, after the rows before them.
        FUZZ_CHECK(result.out.empty() ||
                       result.err.find(" text (give --encoding") != std::string::npos,
                   "output though the file was refused, " + where);
        return 0;
    }
    bool jobs = false;
    const std::size_t rows = countRecords(environment.input, &jobs) - 1;
    if (jobs) {
        // Only the rows sized are written, each after the header, and the others are named.
        const std::size_t written = format == "csv"
                                        ? std::max<std::size_t>(countRecords(result.out), 1) - 1
                                    : format == "json" ? countLines(result.out)
                                                       : rows;
        FUZZ_CHECK(written <= rows, "more job rows than records, " + where);
        FUZZ_CHECK(written == rows || result.status != kExitComplete,
                   "a job row left out in a complete run, " + where);
    } else if (format == "csv") {
        FUZZ_CHECK(countRecords(result.out) == rows + 1,
                   "CSV rows differ from the records, " + where);
    } else if (format == "json") {
        FUZZ_CHECK(countLines(result.out) == rows, "JSON lines differ from the records, " + where);
    }
    FUZZ_CHECK((result.status == kExitComplete) == withoutNotes(result.err).empty(),
               "status " + std::to_string(result.status) + " with stderr \"" +
                   varnoke::fuzz::escaped(result.err) + "\", " + where);
    return 0;
}
