// Text for people at a terminal: a heading per design and a line per result. What came from
// outside is shown with its control characters escaped, so that a file cannot drive the terminal.
#include "tables/byte_scan.h"
#include "tables/line_buffer.h"
#include "tables/visible_text.h"
#include "tables/writer_parts.h"

#include "i18n/messages.h"

#include <array>
#include <string>

namespace varnoke::tables {
namespace {

constexpr std::size_t kLabelWidth = 12; // "L_corrected" and a blank

class TextWriter final : public LayoutWriter {
public:
    TextWriter(const OutputLayout& layout, BufferedSink& out)
        : LayoutWriter(layout, out)
        , m_resultLines(resultLabels(), resultEnds()) {
        // A batch row's heading in the user's words, around its number; made once.
        const std::string heading = tr("row %1: ", {"%1"}).text();
        const std::size_t number = heading.find("%1");
        m_rowBefore = heading.substr(0, number);
        m_rowAfter = number == std::string::npos ? "" : heading.substr(number + 2);
    }

    void write(const DesignRow& row) override {
        const DesignOutcome& outcome = *row.outcome;
        LineBuffer out(m_out, mostBytes(row));
        if (!m_layout.single) {
            if (!m_first) {
                out.append('\n');
            }
            writeHeading(out, row, areVisible(row.fields));
        }
        m_first = false;
        out.appendResults(m_resultLines, outcome.results,
                          static_cast<std::size_t>(resultsDone(outcome)));
        if (outcome.kind != DesignOutcome::Kind::Complete) {
            appendLabel(out, "stop");
            out.append(outcomeCode(outcome), ": ");
            appendVisible(out, shownMessage(row), true);
            out.append('\n');
        }
        out.commit();
    }

private:
    // Text is for a person: a broken row's problem in the user's language, where CSV and JSON
    // keep it in English as data.
    static std::string_view shownMessage(const DesignRow& row) {
        if (row.outcome->kind == DesignOutcome::Kind::BadRow && row.shownProblem != nullptr) {
            return row.shownProblem->text();
        }
        return outcomeMessage(row);
    }

    static std::size_t mostBytes(const DesignRow& row) {
        // The heading's words and numbers, and a line for each result with its label and unit.
        // With the row's heading, in any language the catalogue has.
        constexpr std::size_t kFixedBytes = 160;
        constexpr std::size_t kMostResultLine = 2 + kLabelWidth + kFormattedNumberCapacity + 8;
        const DesignOutcome& outcome = *row.outcome;
        std::size_t most = kFixedBytes + kHornResultCount * kMostResultLine + outcome.gain.size();
        if (outcome.kind != DesignOutcome::Kind::Complete) {
            most += outcomeCode(outcome).size() + mostVisibleBytes(shownMessage(row).size());
        }
        for (std::string_view input : row.inputs) {
            most += mostVisibleBytes(input.size()) + 10;
        }
        return most;
    }

    // Whether a batch row's fields, and so its inputs, have nothing to escape, found in one look
    // at all of them where they stand together in the input.
    static bool areVisible(std::span<const std::string_view> fields) {
        const std::optional<std::string_view> stretch = stretchOfFields(fields, std::nullopt);
        return stretch && !holdsAnyByteOf<true, '\x7F'>(*stretch);
    }

    void writeHeading(LineBuffer& out, const DesignRow& row, bool visibleInputs) {
        if (m_layout.batch) {
            char digits[kMostNumberBytes];
            out.append(m_rowBefore, std::string_view(digits, numberText(row.number, digits)),
                       m_rowAfter);
        }
        for (std::size_t i = 0; i < kInputCount; ++i) {
            const std::string_view blank = i > 0 ? " " : "";
            if (visibleInputs) {
                out.append(blank, inputName(i, m_layout.gainInDecibels), '=', row.inputs[i]);
            } else {
                out.append(blank, inputName(i, m_layout.gainInDecibels), '=');
                appendVisible(out, row.inputs[i], true);
            }
        }
        if (m_layout.gainInDecibels && !row.outcome->gain.empty()) {
            out.append(" (gain=", row.outcome->gain, ')');
        }
        out.append('\n');
    }

    template <typename Out> void appendLabel(Out& out, std::string_view name) const {
        if (!m_layout.single) {
            out.append("  ");
        }
        out.append(name);
        constexpr std::string_view kBlanks = "            ";
        static_assert(kBlanks.size() == kLabelWidth);
        out.append(kBlanks.substr(name.size()));
    }

    bool m_first = true;
    // Each result's line but the number, made once.
    std::array<std::string, kHornResultCount> resultLabels() const {
        std::array<std::string, kHornResultCount> labels;
        for (std::size_t i = 0; i < kHornResultCount; ++i) {
            StringOut label;
            appendLabel(label, kResultColumns[i].name);
            labels[i] = label.text;
        }
        return labels;
    }
    static std::array<std::string, kHornResultCount> resultEnds() {
        std::array<std::string, kHornResultCount> ends;
        for (std::size_t i = 0; i < kHornResultCount; ++i) {
            const std::string_view unit = kResultColumns[i].unit;
            ends[i] = (unit.empty() ? "" : " " + std::string(unit)) + "\n";
        }
        return ends;
    }

    ResultFrames m_resultLines;
    std::string m_rowBefore;
    std::string m_rowAfter;
};

} // namespace

std::unique_ptr<DesignWriter> makeTextWriter(const OutputLayout& layout, BufferedSink& out) {
    return std::make_unique<TextWriter>(layout, out);
}

} // namespace varnoke::tables
