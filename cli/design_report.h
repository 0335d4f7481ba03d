#pragma once

#include "cli/notes.h"
#include "cli/options.h"
#include "cli/program.h"
#include "i18n/messages.h"
#include "tables/design_writer.h"
#include "tables/io.h"

#include "calc/conversions.h"
#include "horn/guide_band.h"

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
        , m_sides(sides) {
        watchNotes();
    }

    // placeName is the message's start, "row %1: " or "design %1: " for the row's number, or
    // empty for a lone design.
    void add(const tables::DesignRow& row, MessageId placeName, bool gainInDecibels) {
        // A design that stopped is told of; what its inputs do not make would only add to it.
        if (row.outcome->kind == tables::DesignOutcome::Kind::Complete) {
            if (awaitsNote(row.outcome->inputs)) {
                noteSlips(row, placeName);
            }
        } else {
            addIncomplete(row, placeName, gainInDecibels);
        }
    }

    int status() const;

private:
    void addIncomplete(const tables::DesignRow& row, MessageId placeName, bool gainInDecibels);
    void noteSlips(const tables::DesignRow& row, MessageId placeName);
    // Which notes the run still waits for, kept here: a batch asks of every row.
    void watchNotes();

    // Whether the inputs make a slip whose note is still to be said; in bits rather than
    // branches, as rows come in and out of the band at random.
    bool awaitsNote(const HornInputs& in) const {
        const bool side = !(in.a > 0.0) | !(in.b > 0.0);
        const horn::BandPlace place = horn::bandPlace(in.a, in.b, in.freq);
        return (m_awaitsSide & side) | (m_awaitsBelow & (place == horn::BandPlace::BelowCutoff)) |
               (m_awaitsAbove & (place == horn::BandPlace::AboveNextMode));
    }

    BufferedSink& m_err;
    const NumberConventions& m_conventions;
    bool m_sides;
    bool m_awaitsSide = false;
    bool m_awaitsBelow = false;
    bool m_awaitsAbove = false;
    bool m_wrongEntry = false;
    bool m_stopped = false;
};

// The CSV delimiter of a run: --delimiter, or what spreadsheets in the locale expect.
char csvDelimiter(const Options& options, const NumberConventions& conventions);

} // namespace varnoke::cli
