/*
 * Looks up the guide named in the options and overwrites the a and b texts with its sides; without
 * a name both stay untouched.
 */
#include "cli/waveguide_option.h"

#include "horn/waveguides.h"

namespace varnoke::cli {

using namespace tables;

void applyWaveguide(Options& options, const NumberConventions& conventions) {
    if (!options.waveguide) {
        return;
    }
    const horn::Waveguide* guide = horn::waveguideNamed(*options.waveguide);
    if (guide == nullptr) {
        const std::vector<std::string_view> names = horn::nearestWaveguideNames(*options.waveguide);
        std::string nearest;
        for (std::size_t i = 0; i < names.size(); ++i) {
            // Three names join as "X, Y and Z", two as "X and Y": the last takes the translated "
            // and ", the first no separator.
            nearest += i == 0 ? "" : (i + 1 == names.size() ? tr(" and ") : tr(", ")).text();
            nearest += names[i];
        }
        throw UsageError(tr("--waveguide: no waveguide is named '%1'; the nearest known: %2",
                            {*options.waveguide, nearest}));
    }
    options.a = formatNumber(guide->a, conventions);
    options.b = formatNumber(guide->b, conventions);
}

} // namespace varnoke::cli
