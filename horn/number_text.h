#pragma once

// The numbers the horn's files and refusals write, as printf's "%.*f" and "%.*g" write them in
// the C locale: the exact binary value rounded once to the digits asked for (ties to even), "."
// as the point, no groups. Worked out here in integers, so that no locale a host program sets
// (a notebook's locale.setlocale, Qt's on Unix) reaches them, and the same on every standard
// library, those without std::to_chars for double (emscripten's) too.

#include <cstdint>
#include <string>

namespace varnoke::horn {

// "%.*f": decimals digits after the point (none, and no point, for 0).
std::string fixedText(double value, int decimals);

// "%.*g": significant digits (at least 1), plain notation for decimal exponents from -4 to
// below the digits, otherwise d.ddde±XX; trailing zeros and a bare point dropped.
std::string generalText(double value, int significant);

// The decimal digits of an integer.
std::string integerText(std::uint64_t value);

} // namespace varnoke::horn
