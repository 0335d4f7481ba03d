#pragma once

#include "cli/notes.h"
#include "cli/options.h"
#include "cli/program.h"
#include "i18n/messages.h"
#include "tables/design_writer.h"
#include "tables/io.h"

#include "calc/conversions.h"

#include <string>
#include <string_view>

namespace varnoke::cli {

// Keeps the worst status of the designs written, and says on standard error what went wrong
// with each design that did not compute all its results, and notes what the inputs of a design
// do not make (a frequency outside the guide's band; with sides, a side of zero or less).
class DesignReport {
public:
    DesignReport(BufferedSink& err, const NumberConventions& conventions, bool sides)
        : m_err(err)
        , m_conventions(conventions)
        , m_sides(sides) {}

    // placeName is the message's start, "row %1: " or "design %1: " for the row's number, or
    // empty for a lone design.
    void add(const tables::DesignRow& row, MessageId placeName, bool gainInDecibels) {
        // A design that stopped is told of; what its inputs do not make would only add to it.
        if (row.outcome->kind == tables::DesignOutcome::Kind::Complete) {
            noteDesignSlips(row.outcome->inputs,
                            {row.inputs[0], row.inputs[1], row.inputs[2], row.inputs[3]}, placeName,
                            row.number, m_sides, m_conventions);
        } else {
            addIncomplete(row, placeName, gainInDecibels);
        }
    }

    int status() const;

private:
    void addIncomplete(const tables::DesignRow& row, MessageId placeName, bool gainInDecibels);

    BufferedSink& m_err;
    const NumberConventions& m_conventions;
    bool m_sides;
    bool m_wrongEntry = false;
    bool m_stopped = false;
};

// The CSV delimiter of a run: --delimiter, or what spreadsheets in the locale expect.
char csvDelimiter(const Options& options, const NumberConventions& conventions);

} // namespace varnoke::cli
