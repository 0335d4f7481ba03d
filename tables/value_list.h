#pragma once

#include "tables/decimal_range.h"

#include "calc/conversions.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace varnoke::tables {

// The values one design input takes in a sweep: a single text, a list of items, each a text or
// a range START:STOP:STEP.
class ValueList {
public:
    // Throws RangeError for a range that cannot be used, an empty item or more than maxCount
    // values. Items are separated by ';', and by ',' too unless the conventions write numbers
    // with a comma.
    static ValueList parse(std::string_view text, const NumberConventions& conventions,
                           std::uint64_t maxCount);

    std::uint64_t count() const { return m_count; }
    // The i-th value's text, i below count(): an item as typed, or a range's value as written.
    std::string text(std::uint64_t index) const;

private:
    using Item = std::variant<std::string, DecimalRange>;
    std::vector<Item> m_items;
    // The index of each item's first value, for finding an item without walking the list.
    std::vector<std::uint64_t> m_firstIndex;
    std::uint64_t m_count = 0;
};

// Whether a comma separates list items in these conventions.
bool commaSeparatesItems(const NumberConventions& conventions);

} // namespace varnoke::tables
