/*
 * Turns numbers and frequency lists into the text that analysis output is made of. A figure
 * becomes a field, a column paired with optional text, and csvLine joins two runs of fields into
 * one line of names or values. In the other direction, frequenciesOf reads a typed list and keeps
 * the text of a value beside its number.
 */
#include "cli/analysis_rows.h"

#include "cli/decimal_range.h"
#include "cli/value_list.h"
#include "i18n/messages.h"

#include <cmath>

namespace varnoke::cli {

// A figure with no value stays without text, which csvLine writes as an empty field. Infinities
// are spelled here, the same under any conventions, and do not reach formatNumber.
std::optional<std::string> figureText(std::optional<double> value,
                                      const NumberConventions& conventions) {
    if (!value) {
        return std::nullopt;
    }
    if (std::isinf(*value)) {
        return *value < 0 ? "-inf" : "inf";
    }
    return formatNumber(*value, conventions);
}

void appendShapeFields(const horn::HornShape& shape, const NumberConventions& conventions,
                       std::vector<Field>& fields) {
    fields.push_back({{"A", "mm"}, figureText(shape.A, conventions)});
    fields.push_back({{"B", "mm"}, figureText(shape.B, conventions)});
    fields.push_back({{"P", "mm"}, figureText(shape.flare, conventions)});
}

void figureFields(const horn::HornAnalysis& analysis, const std::string& atText,
                  const NumberConventions& conventions, std::vector<Field>& fields) {
    // Emptied first, so one vector can serve row after row; appendShapeFields, by contrast, adds
    // to what is there.
    fields.clear();
    fields.emplace_back(kAtColumn, atText);
    for (const horn::AnalysisColumn& column : horn::kAnalysisColumns) {
        fields.emplace_back(Column{column.name, column.unit},
                            figureText(column.value(analysis), conventions));
    }
}

std::string csvLine(std::span<const Field> horn, std::span<const Field> analysis, char delimiter,
                    bool names) {
    std::string line;
    // Shared by both parts, so a delimiter also stands between the last horn field and the first
    // analysis field, and an empty part leaves no stray one.
    bool first = true;
    for (const std::span<const Field> part : {horn, analysis}) {
        for (const Field& field : part) {
            if (!first) {
                line += delimiter;
            }
            first = false;
            const std::string_view value =
                names ? field.first.name
                      : (field.second ? std::string_view(*field.second) : std::string_view());
            if (value.find(delimiter) != std::string_view::npos) {
                line += '"';
                line += value;
                line += '"';
            } else {
                line += value;
            }
        }
    }
    line += '\n';
    return line;
}

Frequencies frequenciesOf(std::string_view text, const NumberConventions& conventions,
                          std::uint64_t maxCount) {
    const ValueList list = ValueList::parse(text, conventions, maxCount);
    Frequencies at;
    for (std::uint64_t i = 0; i < list.count(); ++i) {
        std::string value = list.text(i);
        const std::optional<double> frequency = readNumericText(value, conventions);
        if (!frequency) {
            throw RangeError(notANumber("'" + value + "'"));
        }
        // The text is moved away last, after it has been read and after the error could quote it.
        at.emplace_back(std::move(value), *frequency);
    }
    return at;
}

} // namespace varnoke::cli
