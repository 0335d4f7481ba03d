#pragma once

#include "tables/design_evaluator.h"
#include "tables/io.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace varnoke::tables {

enum class OutputFormat { Text, Csv, Json };

// How the rows are written: the format, and for CSV the delimiter between fields and whether
// the output starts with a UTF-8 byte-order mark; the results' decimal separator, where it holds
// the delimiter, puts them in quotes.
struct OutputDescription {
    OutputFormat format = OutputFormat::Text;
    char delimiter = ',';
    bool byteOrderMark = false;
    std::string decimalSeparator = ".";
};

// What every row of one run has in common.
struct OutputLayout {
    OutputDescription output;
    bool gainInDecibels = false;
    // Batches: the header of the input file, and where in it each input stands.
    bool batch = false;
    std::vector<std::string> columns;
    std::array<std::size_t, kInputCount> inputColumns{};
    // A lone design from the command line is written without a heading in text.
    bool single = false;
};

struct DesignRow {
    // The row of the input file (batches) or the design's place in the sweep, from 1.
    std::int64_t number = 0;
    std::array<std::string_view, kInputCount> inputs;
    // Batches: every field of the record, as many as the header has columns.
    std::span<const std::string_view> fields;
    const DesignOutcome* outcome = nullptr;
    // With a BadRow outcome: what is wrong with the record, in English as the data's message
    // column has it, and in the user's language for standard error.
    std::string_view problem;
    const Message* shownProblem = nullptr;
};

class DesignWriter {
public:
    virtual ~DesignWriter() = default;
    virtual void writeHeader() {}
    virtual void write(const DesignRow& row) = 0;
    // The exit status of what the writer itself refused (the analysis of a horn), 0 for none.
    virtual int status() const { return 0; }
    // Whether the rows' outcomes need their results' texts; the analysis writes its own figures.
    virtual bool writesResults() const { return true; }
};

// Makes the writer of a run's rows once the run's layout is known (a batch's from its header);
// the layout outlives the writer.
using DesignWriterMaker = std::function<std::unique_ptr<DesignWriter>(const OutputLayout& layout)>;

// The writer of layout.output's format; its header starts with the byte-order mark where the
// description asks for one in CSV.
std::unique_ptr<DesignWriter> makeDesignWriter(const OutputLayout& layout, BufferedSink& out);

// The name of an input in the output: gain_db for a gain in decibels.
inline std::string_view inputName(std::size_t input, bool gainInDecibels) {
    return gainInDecibels && input == kInputCount - 1 ? kGainDbName : kInputNames[input];
}

// The message that goes with an outcome that is not complete: the window's warning for a stop
// or an input that is no number, the problem for a bad row.
std::string_view outcomeMessage(const DesignRow& row);

// The code that goes with an outcome that is not complete.
std::string_view outcomeCode(const DesignOutcome& outcome);

} // namespace varnoke::tables
