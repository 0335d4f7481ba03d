/*
 * Computes the product of four value lists, one design at a time. Each input option becomes an
 * axis, and the axis lengths multiply to a total that is checked before the writer is made or
 * anything is written. The loop then steps through the combinations like an odometer, and each is
 * evaluated, written and added to the report. One row and one outcome serve every round, so a
 * design has to be written and reported before the next is evaluated.
 */
#include "cli/sweep_command.h"
#include "i18n/messages.h"

#include "cli/design_report.h"
#include "cli/program.h"
#include "tables/design_evaluator.h"
#include "tables/design_writer.h"
#include "tables/value_list.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace varnoke::cli {

using namespace tables;

int runSweep(const Options& options, const NumberConventions& conventions,
             const DesignWriterMaker& makeWriter, BufferedSink& out, BufferedSink& err) {
    const bool inDecibels = options.gainDb.has_value();
    // All four options have to hold a value by now, since the loop dereferences them unchecked;
    // gain and gain-db share the last place.
    const std::array<const std::optional<std::string>*, kInputCount> given = {
        &options.a, &options.b, &options.freq, inDecibels ? &options.gainDb : &options.gain};
    std::vector<ValueList> axes;
    std::uint64_t total = 1;
    for (std::size_t i = 0; i < kInputCount; ++i) {
        const std::string optionName =
            "--" + std::string(i == kInputCount - 1 && inDecibels ? "gain-db" : kInputNames[i]);
        try {
            axes.push_back(ValueList::parse(**given[i], conventions, kMostDesigns));
        } catch (const RangeError& error) {
            throw UsageError(tr("%1: %2", {optionName, error.message().text()}));
        }
        // Capping at one past the limit keeps the 64-bit product from overflowing: four axes of
        // 10,000,000 values would make 10^28, but no step here passes about 10^14.
        total = std::min(total * axes.back().count(), kMostDesigns + 1);
    }
    if (total > kMostDesigns) {
        throw UsageError(tr("the sweep has more than %1 designs; split it into smaller ones",
                            {std::to_string(kMostDesigns)}));
    }

    OutputLayout layout;
    layout.gainInDecibels = inDecibels;
    layout.single = total == 1;
    layout.output = {.format = options.format,
                     .delimiter = csvDelimiter(options, conventions),
                     .byteOrderMark = options.bom,
                     .decimalSeparator = conventions.decimalSeparator};
    const std::unique_ptr<DesignWriter> writer = makeWriter(layout);
    writer->writeHeader();
    DesignEvaluator evaluator(conventions, inDecibels, writer->writesResults());
    // Analyses refuse a horn of no side; only the window's numbers are noted for it.
    DesignReport report(err, conventions, commandOf(options) == Command::Designs);
    DesignOutcome outcome;
    std::array<std::uint64_t, kInputCount> index{};
    std::array<std::string, kInputCount> texts;
    for (std::size_t i = 0; i < kInputCount; ++i) {
        // Every index starts at 0, so the first round needs the first text of each axis.
        texts[i] = axes[i].text(0);
    }
    // One row for the whole sweep, as for batches.
    DesignRow row;
    row.outcome = &outcome;
    for (std::uint64_t number = 1; number <= total; ++number) {
        row.number = static_cast<std::int64_t>(number);
        row.inputs = {texts[0], texts[1], texts[2], texts[3]};
        evaluator.evaluate(row.inputs, outcome);
        writer->write(row);
        out.flushIfFull();
        report.add(row, layout.single ? "" : N_("design %1: "), inDecibels);
        // The next combination: the gain fastest, a slowest.
        for (std::size_t i = kInputCount; i-- > 0;) {
            // With 2 frequencies and 3 gains, indices (0,0,0,2) become (0,0,1,0): the gain wraps
            // to 0 and the carry moves on to the frequency. An index that does not wrap ends the
            // carry, and slower inputs keep their texts. After the last design all wrap to 0, and
            // the count in number ends the loop.
            index[i] = index[i] + 1 == axes[i].count() ? 0 : index[i] + 1;
            texts[i] = axes[i].text(index[i]);
            if (index[i] != 0) {
                break;
            }
        }
    }
    // The writer's status counts only where the report found every design complete.
    return report.status() != kExitComplete ? report.status() : writer->status();
}

} // namespace varnoke::cli
