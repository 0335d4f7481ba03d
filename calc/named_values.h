#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

namespace varnoke {

// Whether two names are the same but for the case of ASCII letters ("CSV" and "csv"). Only
// ASCII folds, whatever the locale: a Turkish dotless i never names "lang".
constexpr bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    const auto folded = [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    };
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (folded(a[i]) != folded(b[i])) {
            return false;
        }
    }
    return true;
}

// The value a table gives a name, in any case (--format CSV, --page A3), or nothing where the
// name is not in it.
template <typename Value, std::size_t kCount>
std::optional<Value> valueNamed(const std::array<std::pair<std::string_view, Value>, kCount>& table,
                                std::string_view name) {
    for (const auto& [valueName, value] : table) {
        if (sameNameIgnoringCase(valueName, name)) {
            return value;
        }
    }
    return std::nullopt;
}

// The edits that turn one name into the other: insertions, deletions and substitutions.
std::size_t editDistance(std::string_view from, std::string_view to);

} // namespace varnoke
