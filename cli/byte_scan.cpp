/*
 * Finds the one stretch of text that neighbouring fields cover, or nothing when they do not lie
 * side by side in order.
 */
#include "cli/byte_scan.h"

namespace varnoke::cli {

std::optional<std::string_view> stretchOfFields(std::span<const std::string_view> fields,
                                                std::optional<char> separator) {
    if (fields.empty()) {
        return std::nullopt;
    }
    // Compared as addresses: a missing field has no pointer to step from.
    const auto address = [](const char* pointer) {
        return reinterpret_cast<std::uintptr_t>(pointer);
    };
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].data() == nullptr) {
            return std::nullopt;
        }
        if (i == 0) {
            continue;
        }
        const std::uintptr_t previousEnd = address(fields[i - 1].data()) + fields[i - 1].size();
        const std::uintptr_t start = address(fields[i].data());
        // With a separator given, the gap must be exactly that byte; without one, fields may touch
        // or stand one byte apart. The address is tested first, so the byte after a field is read
        // only when the next field starts right behind it.
        const bool placed = separator ? start == previousEnd + 1 &&
                                            fields[i - 1].data()[fields[i - 1].size()] == *separator
                                      : start >= previousEnd && start <= previousEnd + 1;
        if (!placed) {
            return std::nullopt;
        }
    }
    const char* begin = fields.front().data();
    // Separators between the fields are included: "1" and "25" cut from "1,25" give back those 4
    // bytes.
    return std::string_view(
        begin, static_cast<std::size_t>(fields.back().data() + fields.back().size() - begin));
}

} // namespace varnoke::cli
