/*
 * Looks up a locale's number symbols and grouping in ICU. The POSIX name is first rewritten for
 * ICU, then a decimal format is opened under it, and its symbols and group sizes are copied out as
 * UTF-8 text and integers. The C locales never reach ICU, and a name that ICU answers only from
 * its root data gives nothing.
 */
#include "tables/icu_locale.h"

#include <unicode/uloc.h>
#include <unicode/unum.h>
#include <unicode/ustring.h>

#include <memory>
#include <string>

namespace varnoke::tables {
namespace {

// The POSIX name in ICU's terms: the codeset dropped, a script modifier made a script.
std::string icuLocaleName(std::string_view posixName) {
    std::string name(posixName.substr(0, posixName.find_first_of(".@")));
    const std::size_t at = posixName.find('@');
    // "sr_RS.UTF-8@latin" is first cut to "sr_RS", and the script then goes in before the
    // territory: "sr_Latn_RS". Without a territory it goes at the end. Other modifiers are simply
    // dropped.
    if (at != std::string_view::npos && posixName.substr(at + 1).starts_with("latin")) {
        const std::size_t underscore = name.find('_');
        name.insert(underscore == std::string::npos ? name.size() : underscore, "_Latn");
    }
    return name;
}

struct FormatCloser {
    void operator()(UNumberFormat* format) const { unum_close(format); }
};
using Format = std::unique_ptr<UNumberFormat, FormatCloser>;

std::string symbol(const UNumberFormat* format, UNumberFormatSymbol which) {
    UErrorCode status = U_ZERO_ERROR;
    UChar wide[32];
    // ICU functions return at once when status already holds a failure, so a symbol too long for
    // wide skips the conversion too, and the one check at the end covers both calls.
    const int32_t wideLength = unum_getSymbol(format, which, wide, 32, &status);
    char narrow[128];
    int32_t length = 0;
    u_strToUTF8(narrow, sizeof narrow, &length, wide, wideLength, &status);
    return U_SUCCESS(status) ? std::string(narrow, static_cast<std::size_t>(length)) : "";
}

} // namespace

std::optional<NumberConventions> icuNumberConventions(std::string_view localeName) {
    if (localeName == "C" || localeName == "POSIX" || localeName.starts_with("C.")) {
        return NumberConventions{};
    }
    const std::string name = icuLocaleName(localeName);
    UErrorCode status = U_ZERO_ERROR;
    const Format format(unum_open(UNUM_DECIMAL, nullptr, 0, name.c_str(), nullptr, &status));
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    // ICU falls back to its root data for a language it does not know.
    const char* actual = unum_getLocaleByType(format.get(), ULOC_ACTUAL_LOCALE, &status);
    if (U_FAILURE(status) || actual == nullptr || *actual == '\0' ||
        std::string_view(actual) == "root") {
        return std::nullopt;
    }
    NumberConventions conventions;
    conventions.decimalSeparator = symbol(format.get(), UNUM_DECIMAL_SEPARATOR_SYMBOL);
    conventions.groupSeparator = symbol(format.get(), UNUM_GROUPING_SEPARATOR_SYMBOL);
    conventions.zeroDigit = symbol(format.get(), UNUM_ZERO_DIGIT_SYMBOL);
    const int32_t primary = unum_getAttribute(format.get(), UNUM_GROUPING_SIZE);
    const int32_t secondary = unum_getAttribute(format.get(), UNUM_SECONDARY_GROUPING_SIZE);
    if (primary > 0) {
        // A secondary size that is not positive means that all groups are alike: 3 and 0 give 3
        // and 3, while 3 and 2 stay as they are and group as 12,34,567.
        conventions.primaryGroupSize = primary;
        conventions.secondaryGroupSize = secondary > 0 ? secondary : primary;
    }
    return conventions;
}

} // namespace varnoke::tables
