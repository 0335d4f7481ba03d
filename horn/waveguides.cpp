#include "horn/waveguides.h"

#include "calc/named_values.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <optional>

namespace varnoke::horn {
namespace {

// Inside sides in mm and the recommended TE10 band in GHz, about 1.25 to 1.9 times the cut-off
// c/(2a) and below the next mode, as the standards give them.
constexpr std::array kWaveguides = std::to_array<Waveguide>({
    {"WR-2300", "R3", "BJ3", 584.2, 292.1, 0.32, 0.49},
    {"WR-2100", "R4", "BJ4", 533.4, 266.7, 0.35, 0.53},
    {"WR-1800", "R5", "BJ5", 457.2, 228.6, 0.41, 0.62},
    {"WR-1500", "R6", "BJ6", 381.0, 190.5, 0.49, 0.75},
    {"WR-1150", "R8", "BJ8", 292.1, 146.05, 0.64, 0.96},
    {"WR-975", "R9", "BJ9", 247.65, 123.825, 0.75, 1.15},
    {"WR-770", "R12", "BJ12", 195.58, 97.79, 0.96, 1.46},
    {"WR-650", "R14", "BJ14", 165.1, 82.55, 1.14, 1.73},
    {"WR-510", "R18", "BJ18", 129.54, 64.77, 1.45, 2.2},
    {"WR-430", "R22", "BJ22", 109.22, 54.61, 1.72, 2.61},
    {"WR-340", "R26", "BJ26", 86.36, 43.18, 2.17, 3.3},
    {"WR-284", "R32", "BJ32", 72.136, 34.036, 2.6, 3.95},
    {"WR-229", "R40", "BJ40", 58.166, 29.083, 3.22, 4.9},
    {"WR-187", "R48", "BJ48", 47.549, 22.149, 3.94, 5.99},
    {"WR-159", "R58", "BJ58", 40.386, 20.193, 4.64, 7.05},
    {"WR-137", "R70", "BJ70", 34.849, 15.799, 5.38, 8.17},
    {"WR-112", "R84", "BJ84", 28.499, 12.624, 6.57, 9.99},
    {"WR-90", "R100", "BJ100", 22.86, 10.16, 8.2, 12.4},
    {"WR-75", "R120", "BJ120", 19.05, 9.525, 9.84, 15.0},
    {"WR-62", "R140", "BJ140", 15.799, 7.899, 11.9, 18.0},
    {"WR-51", "R180", "BJ180", 12.954, 6.477, 14.5, 22.0},
    {"WR-42", "R220", "BJ220", 10.668, 4.318, 17.6, 26.7},
    {"WR-34", "R260", "BJ260", 8.636, 4.318, 21.7, 33.0},
    {"WR-28", "R320", "BJ320", 7.112, 3.556, 26.5, 40.0},
    {"WR-22", "R400", "BJ400", 5.69, 2.845, 33.0, 50.1},
    {"WR-19", "R500", "BJ500", 4.775, 2.388, 39.3, 59.7},
    {"WR-15", "R620", "BJ620", 3.759, 1.88, 49.9, 75.8},
    {"WR-12", "R740", "BJ740", 3.099, 1.549, 60.5, 91.9},
    {"WR-10", "R900", "BJ900", 2.54, 1.27, 73.8, 112.0},
    {"WR-8", "R1200", "BJ1200", 2.032, 1.016, 92.3, 140.0},
    {"WR-6", "R1400", "BJ1400", 1.651, 0.826, 114.0, 173.0},
    {"WR-5", "R1800", "BJ1800", 1.295, 0.648, 145.0, 220.0},
    {"WR-4", "R2200", "BJ2200", 1.092, 0.546, 172.0, 261.0},
    {"WR-3", "R2600", "BJ2600", 0.864, 0.432, 217.0, 330.0},
});

// Upper case without spaces and hyphens: "wr-90" and "WR 90" are "WR90". The full-width
// letters, digits and hyphen a Chinese input method types (U+FF01 to U+FF5E) are their ASCII
// ones, and the ideographic space a space: "ＢＪ１００" is "BJ100".
std::string normalised(std::string_view name) {
    std::string text;
    for (std::size_t i = 0; i < name.size(); ++i) {
        auto c = static_cast<unsigned char>(name[i]);
        if (i + 2 < name.size()) {
            const auto second = static_cast<unsigned char>(name[i + 1]);
            const auto third = static_cast<unsigned char>(name[i + 2]);
            // U+FF01..U+FF5E is EF BC 81..EF BC BF and EF BD 80..EF BD 9E; U+3000 is E3 80 80.
            const bool fullWidth =
                c == 0xEF && ((second == 0xBC && third >= 0x81 && third <= 0xBF) ||
                              (second == 0xBD && third >= 0x80 && third <= 0x9E));
            if (fullWidth) {
                c = static_cast<unsigned char>(0x21 + (second - 0xBC) * 0x40 + (third - 0x81));
                i += 2;
            } else if (c == 0xE3 && second == 0x80 && third == 0x80) {
                c = ' ';
                i += 2;
            }
        }
        if (c != '-' && c != ' ' && c != '_') {
            text.push_back(static_cast<char>(std::toupper(c)));
        }
    }
    return text;
}

// The three series, each a name's prefix and the member that holds it.
struct Series {
    std::string_view prefix;
    std::string_view Waveguide::*name;
};
constexpr std::array<Series, 3> kSeries{{
    {"WR", &Waveguide::eia},
    {"BJ", &Waveguide::bj},
    {"R", &Waveguide::iec},
}};

std::optional<long> numberAfter(std::string_view text, std::string_view prefix) {
    if (!text.starts_with(prefix) || text.size() == prefix.size()) {
        return std::nullopt;
    }
    long number = 0;
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data() + prefix.size(), end, number);
    if (error != std::errc() || last != end) {
        return std::nullopt;
    }
    return number;
}

long numberOf(std::string_view name, std::string_view prefix) {
    return numberAfter(normalised(name), prefix).value_or(0);
}

std::string joined(const std::vector<std::string_view>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        text += i == 0 ? "" : i + 1 == names.size() ? " and " : ", ";
        text += names[i];
    }
    return text;
}

} // namespace

std::span<const Waveguide> waveguides() {
    return kWaveguides;
}

const Waveguide* waveguideNamed(std::string_view name) {
    const std::string wanted = normalised(name);
    for (const Waveguide& guide : kWaveguides) {
        for (const Series& series : kSeries) {
            if (normalised(guide.*series.name) == wanted) {
                return &guide;
            }
        }
    }
    return nullptr;
}

std::vector<std::string_view> nearestWaveguideNames(std::string_view name) {
    const std::string wanted = normalised(name);
    std::vector<std::string_view> nearest;
    for (const Series& series : kSeries) {
        const std::optional<long> number = numberAfter(wanted, series.prefix);
        if (!number) {
            continue;
        }
        // The table runs from the largest guide to the smallest, so the series' numbers fall in
        // the EIA series and rise in the other two; the neighbours are found either way.
        const Waveguide* below = nullptr;
        const Waveguide* above = nullptr;
        for (const Waveguide& guide : kWaveguides) {
            const long n = numberOf(guide.*series.name, series.prefix);
            if (n < *number &&
                (below == nullptr || n > numberOf(below->*series.name, series.prefix))) {
                below = &guide;
            }
            if (n > *number &&
                (above == nullptr || n < numberOf(above->*series.name, series.prefix))) {
                above = &guide;
            }
        }
        for (const Waveguide* guide : {below, above}) {
            if (guide != nullptr) {
                nearest.push_back(guide->*series.name);
            }
        }
        break;
    }
    if (nearest.empty()) {
        // No number in a known series: the names nearest in spelling.
        std::vector<std::pair<std::size_t, std::string_view>> ranked;
        for (const Waveguide& guide : kWaveguides) {
            for (const Series& series : kSeries) {
                ranked.emplace_back(editDistance(wanted, normalised(guide.*series.name)),
                                    guide.*series.name);
            }
        }
        std::stable_sort(ranked.begin(), ranked.end(),
                         [](const auto& x, const auto& y) { return x.first < y.first; });
        for (std::size_t i = 0; i < 3; ++i) {
            nearest.push_back(ranked[i].second);
        }
    }
    return nearest;
}

std::string unknownWaveguideText(std::string_view name) {
    return "no waveguide is named '" + std::string(name) +
           "'; the nearest known: " + joined(nearestWaveguideNames(name));
}

} // namespace varnoke::horn
