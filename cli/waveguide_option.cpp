#include "cli/waveguide_option.h"

#include "horn/waveguides.h"

namespace varnoke::cli {

void applyWaveguide(Options& options, const NumberConventions& conventions) {
    if (!options.waveguide) {
        return;
    }
    if (options.input) {
        throw UsageError("--waveguide cannot be combined with --input; the file names the inputs");
    }
    if (options.a || options.b) {
        throw UsageError("--waveguide gives a and b; leave out --a and --b");
    }
    const horn::Waveguide* guide = horn::waveguideNamed(*options.waveguide);
    if (guide == nullptr) {
        throw UsageError("--waveguide: " + horn::unknownWaveguideText(*options.waveguide));
    }
    options.a = formatNumber(guide->a, conventions);
    options.b = formatNumber(guide->b, conventions);
}

} // namespace varnoke::cli
