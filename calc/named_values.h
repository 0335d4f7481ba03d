#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

namespace varnoke {

// The value a table gives a name, or nothing where the name is not in it.
template <typename Value, std::size_t kCount>
std::optional<Value> valueNamed(const std::array<std::pair<std::string_view, Value>, kCount>& table,
                                std::string_view name) {
    for (const auto& [valueName, value] : table) {
        if (valueName == name) {
            return value;
        }
    }
    return std::nullopt;
}

// The edits that turn one name into the other: insertions, deletions and substitutions.
std::size_t editDistance(std::string_view from, std::string_view to);

} // namespace varnoke
