#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace varnoke::horn {

// A standard rectangular waveguide: its names in the EIA, IEC and Chinese series, its inside
// sides and the band in which it is recommended for the TE10 mode alone.
struct Waveguide {
    std::string_view eia; // "WR-90": a in hundredths of an inch
    std::string_view iec; // "R100"
    std::string_view bj;  // "BJ100", the same number as the IEC name
    double a = 0.0;       // mm, the broad side
    double b = 0.0;       // mm
    double lowGHz = 0.0;
    double highGHz = 0.0;
};

// Every guide from WR-2300 to WR-3, largest first.
std::span<const Waveguide> waveguides();

// The guide one of its names names, whatever the case and with or without the hyphen or a space
// ("WR-90", "wr90", "R100", "bj 100"); nullptr for none.
const Waveguide* waveguideNamed(std::string_view name);

// The names nearest to one no guide has: the neighbours in the series it names (WR-91: WR-90
// and WR-112), or else the names closest in spelling.
std::vector<std::string_view> nearestWaveguideNames(std::string_view name);

// The message for a name no guide has, naming the nearest known ones.
std::string unknownWaveguideText(std::string_view name);

} // namespace varnoke::horn
