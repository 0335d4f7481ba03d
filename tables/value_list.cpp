/*
 * Turns the text of one sweep input into items, each a plain text or a DecimalRange, and maps a
 * running index back to a value's text. Parsing splits the text at the list separators, then each
 * item at its colons, and notes how many values came before it. Lookup searches those ascending
 * counts, so a range is kept as a range and not as a list of values.
 */
#include "tables/value_list.h"

#include "tables/blanks.h"

#include <algorithm>
#include <initializer_list>

namespace varnoke::tables {
namespace {

// Separators as typed on an ASCII keyboard and with a Chinese input method (full width).
constexpr std::string_view kFullWidthComma = "，";
constexpr std::string_view kFullWidthSemicolon = "；";
constexpr std::string_view kFullWidthColon = "：";

// The parts are views into text and last only as long as its bytes. Empty text gives one empty
// part, and "a;;b" gives three.
std::vector<std::string_view> split(std::string_view text,
                                    std::initializer_list<std::string_view> separators) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const auto separator =
            std::find_if(separators.begin(), separators.end(),
                         [&](std::string_view s) { return text.substr(pos, s.size()) == s; });
        if (separator == separators.end()) {
            ++pos;
            continue;
        }
        parts.push_back(text.substr(start, pos - start));
        pos += separator->size();
        start = pos;
    }
    parts.push_back(text.substr(start));
    return parts;
}

} // namespace

// With a decimal comma, "1,5;2,5" must stay two items rather than become four.
bool commaSeparatesItems(const NumberConventions& conventions) {
    return conventions.decimalSeparator.find(',') == std::string::npos &&
           conventions.groupSeparator.find(',') == std::string::npos;
}

ValueList ValueList::parse(std::string_view text, const NumberConventions& conventions,
                           std::uint64_t maxCount) {
    ValueList list;
    const std::vector<std::string_view> items =
        commaSeparatesItems(conventions)
            ? split(text, {",", ";", kFullWidthComma, kFullWidthSemicolon})
            : split(text, {";", kFullWidthSemicolon});
    for (std::string_view item : items) {
        // A lone blank item is let through and counts as one value; "1;;2" throws.
        if (items.size() > 1 && isBlank(item)) {
            throw RangeError(tr("'%1' has an empty item", {text}));
        }
        list.m_firstIndex.push_back(list.m_count);
        const std::vector<std::string_view> bounds = split(item, {":", kFullWidthColon});
        if (bounds.size() == 1) {
            list.m_items.emplace_back(std::string(item));
            ++list.m_count;
        } else if (bounds.size() == 3) {
            const DecimalRange range =
                DecimalRange::parse(bounds[0], bounds[1], bounds[2], conventions, maxCount);
            list.m_count += range.count();
            list.m_items.emplace_back(range);
        } else {
            throw RangeError(tr("'%1' is not a range START:STOP:STEP", {item}));
        }
        // Checked after each item, so parsing stops at the first one that passes the limit.
        if (list.m_count > maxCount) {
            throw RangeError(tr("'%1' has more than %2 values", {text, std::to_string(maxCount)}));
        }
    }
    return list;
}

std::string ValueList::text(std::uint64_t index) const {
    if (index >= m_count) {
        return {};
    }
    // Finds the first item that starts after index; the one before it holds the value. With first
    // indexes 0, 1 and 4, index 3 gives item 1 at offset 2. The first entry is 0, so the
    // subtraction cannot go below zero.
    const auto next = std::upper_bound(m_firstIndex.begin(), m_firstIndex.end(), index);
    const auto item = static_cast<std::size_t>(next - m_firstIndex.begin()) - 1;
    if (const auto* single = std::get_if<std::string>(&m_items[item])) {
        return *single;
    }
    return std::get<DecimalRange>(m_items[item]).text(index - m_firstIndex[item]);
}

} // namespace varnoke::tables
