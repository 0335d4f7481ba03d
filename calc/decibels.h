#pragma once

#include "conversions.h"
#include "exact_decimal.h"

#include <optional>
#include <string_view>

namespace varnoke {

// The gain for a level of D decibels: the double nearest to 10^(D/10), D being exactly the
// decimal written in the text ([+-]digits[.digits][(e|E)[+-]digits], ASCII); nothing when the
// text is no such decimal. The same bits on every platform and C library: no pow() is involved.
std::optional<double> gainFromDecibels(std::string_view decimal);

// The same for a level already read.
double gainFromDecibels(const ExactDecimal& level);

// The gain for a level typed in any form the core's reader takes in the conventions, as
// varnoke-calc --gain-db and Python's gain_from_db read it; nothing for a text that is no number.
std::optional<double> gainFromTypedDecibels(std::string_view text,
                                            const NumberConventions& conventions = {});

} // namespace varnoke

namespace varnoke::detail {

// The two ways gainFromDecibels decides, open to the tests: a double-double evaluation that
// gives nothing where its error could reach a rounding boundary, and the exact evaluation in
// big integers that gives an answer for every decimal.
std::optional<double> gainFromDecibelsQuickly(std::string_view decimal);
std::optional<double> gainFromDecibelsExactly(std::string_view decimal);

} // namespace varnoke::detail
