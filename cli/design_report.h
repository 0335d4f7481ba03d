#pragma once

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
// with each design that did not compute all its results.
class DesignReport {
public:
    explicit DesignReport(BufferedSink& err)
        : m_err(err) {}

    // placeName is the message's start, "row %1: " or "design %1: " for the row's number, or
    // empty for a lone design.
    void add(const tables::DesignRow& row, MessageId placeName, bool gainInDecibels) {
        if (row.outcome->kind != tables::DesignOutcome::Kind::Complete) {
            addIncomplete(row, placeName, gainInDecibels);
        }
    }

    int status() const;

private:
    void addIncomplete(const tables::DesignRow& row, MessageId placeName, bool gainInDecibels);

    BufferedSink& m_err;
    bool m_wrongEntry = false;
    bool m_stopped = false;
};

// The CSV delimiter of a run: --delimiter, or what spreadsheets in the locale expect.
char csvDelimiter(const Options& options, const NumberConventions& conventions);

} // namespace varnoke::cli
