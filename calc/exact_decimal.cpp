/*
 * Turns number text into a sign, a digit string and a power of ten without rounding through a
 * double; text in local conventions is first rewritten as a plain decimal, then takes the same
 * parse.
 */
#include "exact_decimal.h"

#include "decimal_text.h"

namespace varnoke {

std::optional<ExactDecimal> readPlainExactDecimal(std::string_view plain) {
    // The readers' own scanner; this grammar is stricter in wanting digits before the point and
    // after it, and nothing after the number.
    detail::DecimalParts parts;
    std::size_t end = 0;
    if (!detail::readLeadingDecimal(plain, parts, end) || end != plain.size() ||
        parts.integerDigits.empty()) {
        return std::nullopt;
    }
    // integerDigits is a view into plain, so the pointer difference also counts a sign: "-12."
    // gives 1 + 2 = 3, the index of the point.
    const auto afterInteger = static_cast<std::size_t>(parts.integerDigits.data() - plain.data()) +
                              parts.integerDigits.size();
    if (afterInteger < plain.size() && plain[afterInteger] == '.' && parts.fractionDigits.empty()) {
        return std::nullopt;
    }
    ExactDecimal decimal;
    std::string digits(parts.integerDigits);
    digits.append(parts.fractionDigits);
    const std::size_t first = digits.find_first_not_of('0');
    // Joining the fraction to the integer digits lowers the exponent: "12.50e3" becomes 1250 with
    // exponent 3 - 2 = 1.
    decimal.exponent =
        detail::clampedExponent(parts) - static_cast<std::int64_t>(parts.fractionDigits.size());
    // With only zeros the defaults stay, so "-0.0" loses its sign but keeps exponent -1.
    if (first != std::string::npos) {
        decimal.negative = parts.negative;
        decimal.digits = digits.substr(first);
    }
    return decimal;
}

std::optional<ExactDecimal> readExactDecimal(std::string_view text,
                                             const NumberConventions& conventions) {
    const std::optional<std::string> plain = numericTextAsDecimal(text, conventions);
    return plain ? readPlainExactDecimal(*plain) : std::nullopt;
}

} // namespace varnoke
