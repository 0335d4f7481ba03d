// The names, codes and messages that go with a design's outcome, the same in every format.
#include "tables/design_writer.h"

#include "calc/calculate_command.h"

namespace varnoke::tables {

using Kind = DesignOutcome::Kind;

std::string_view outcomeCode(const DesignOutcome& outcome) {
    switch (outcome.kind) {
    case Kind::Complete:
        return {};
    case Kind::Stopped:
        return stopCode(outcome.design.stopReason);
    case Kind::NotANumber:
        return kNotANumberCode;
    case Kind::BadRow:
        break;
    }
    return kBadRowCode;
}

std::string_view outcomeMessage(const DesignRow& row) {
    const DesignOutcome& outcome = *row.outcome;
    switch (outcome.kind) {
    case Kind::Complete:
        return {};
    case Kind::Stopped:
        return stopReasonPrompt(outcome.design.stopReason);
    case Kind::NotANumber:
        return kInputColumns[outcome.invalidInput].invalidPrompt;
    case Kind::BadRow:
        break;
    }
    return row.problem;
}

} // namespace varnoke::tables
