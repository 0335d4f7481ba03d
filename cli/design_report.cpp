/*
 * Says what went wrong with designs that did not compute all their results and settles the exit
 * status of the run. add() in the header sends incomplete designs to addIncomplete, which sets the
 * flags that status() reads, and complete ones to noteSlips while a note their inputs call for is
 * still awaited. The file also picks the delimiter for CSV.
 */
#include "cli/design_report.h"

#include "cli/program.h"
#include "i18n/messages.h"
#include "tables/visible_text.h"

namespace varnoke::cli {

using namespace tables;

void DesignReport::addIncomplete(const DesignRow& row, MessageId placeName, bool gainInDecibels) {
    const DesignOutcome& outcome = *row.outcome;
    Message message = tr(placeName, {std::to_string(row.number)});
    switch (outcome.kind) {
    case DesignOutcome::Kind::Complete:
        return;
    case DesignOutcome::Kind::Stopped:
        m_stopped = true;
        message += tr("stopped after %1 of %2 results: %3: %4",
                      {std::to_string(outcome.design.resultsDone), std::to_string(kHornResultCount),
                       outcomeCode(outcome), outcomeMessage(row)});
        break;
    case DesignOutcome::Kind::NotANumber:
        m_wrongEntry = true;
        message += tr("%1: %2", {inputName(outcome.invalidInput, gainInDecibels),
                                 notANumber(shownQuoted(row.inputs[outcome.invalidInput])).text()});
        break;
    case DesignOutcome::Kind::BadRow:
        m_wrongEntry = true;
        message += *row.shownProblem;
        break;
    }
    writeMessage(m_err, message);
    m_err.flushIfFull();
}

void DesignReport::noteSlips(const DesignRow& row, MessageId placeName) {
    noteDesignSlips(row.outcome->inputs,
                    {row.inputs[0], row.inputs[1], row.inputs[2], row.inputs[3]}, placeName,
                    row.number, m_sides, m_conventions);
    // The call above may have used up a note, so the flags are read again; otherwise awaitsNote
    // would go on sending rows here for it.
    watchNotes();
}

void DesignReport::watchNotes() {
    m_awaitsSide = m_sides && noteWanted(NoteKind::SideNotPositive);
    m_awaitsBelow = noteWanted(NoteKind::BelowCutoff);
    m_awaitsAbove = noteWanted(NoteKind::AboveNextMode);
}

int DesignReport::status() const {
    // A wrong entry outranks a stopped design, whichever came first in the run.
    return m_wrongEntry ? kExitNotANumber : (m_stopped ? kExitStopped : kExitComplete);
}

// CSV for spreadsheets: ';' between fields where numbers have a decimal comma, as Excel expects
// in those locales, unless --delimiter says otherwise.
char csvDelimiter(const Options& options, const NumberConventions& conventions) {
    if (options.delimiter) {
        return *options.delimiter;
    }
    return conventions.decimalSeparator.find(',') != std::string::npos ? ';' : ',';
}

} // namespace varnoke::cli
