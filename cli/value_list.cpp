/*
 * Reads a list of numbers and START:STOP:STEP ranges and gives back its values by position. Items
 * are kept as written or as ranges, not expanded, so a long range takes one entry; text finds a
 * value by walking the items.
 */
#include "cli/value_list.h"

namespace varnoke::cli {
namespace {

// The parts are views into text, which has to outlive them. There is one more part than
// separators: "1," gives "1" and "", and an empty text gives one empty part.
std::vector<std::string_view> split(std::string_view text, std::string_view separators) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find_first_of(separators, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos) {
            return parts;
        }
        start = end + 1;
    }
}

bool isBlank(std::string_view text) {
    return text.find_first_not_of(" \t") == std::string_view::npos;
}

} // namespace

// Where a comma belongs to numbers, "1,5" must stay one item, so only the semicolon splits.
bool commaSeparatesItems(const NumberConventions& conventions) {
    return conventions.decimalSeparator.find(',') == std::string::npos &&
           conventions.groupSeparator.find(',') == std::string::npos;
}

ValueList ValueList::parse(std::string_view text, const NumberConventions& conventions,
                           std::uint64_t maxCount) {
    ValueList list;
    const std::vector<std::string_view> items =
        split(text, commaSeparatesItems(conventions) ? ",;" : ";");
    for (std::string_view item : items) {
        // A blank text on its own passes and counts as one value.
        if (items.size() > 1 && isBlank(item)) {
            throw RangeError("'" + std::string(text) + "' has an empty item");
        }
        const std::vector<std::string_view> bounds = split(item, ":");
        if (bounds.size() == 1) {
            list.m_items.emplace_back(std::string(item));
            // A single value is not checked to be a number here.
            ++list.m_count;
        } else if (bounds.size() == 3) {
            const DecimalRange range =
                DecimalRange::parse(bounds[0], bounds[1], bounds[2], conventions, maxCount);
            list.m_count += range.count();
            list.m_items.emplace_back(range);
        } else {
            throw RangeError("'" + std::string(item) + "' is not a range START:STOP:STEP");
        }
        // Checked after each item, so the count is within maxCount before the next is added.
        if (list.m_count > maxCount) {
            throw RangeError("'" + std::string(text) + "' has more than " +
                             std::to_string(maxCount) + " values");
        }
    }
    return list;
}

// The index is used up along the way: for "5", a range of 3 values and "9", index 4 becomes 3
// after "5" and 0 after the range, which gives "9". An index past the end gives an empty string.
std::string ValueList::text(std::uint64_t index) const {
    for (const Item& item : m_items) {
        if (const auto* single = std::get_if<std::string>(&item)) {
            if (index == 0) {
                return *single;
            }
            --index;
            continue;
        }
        const auto& range = std::get<DecimalRange>(item);
        if (index < range.count()) {
            return range.text(index);
        }
        index -= range.count();
    }
    return {};
}

} // namespace varnoke::cli
