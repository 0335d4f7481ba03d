#include "tables/system_locale.h"

#include "i18n/messages.h"

#include <climits>
#include <cstdlib>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include "tables/icu_locale.h"

#include <optional>
#include <utility>
#endif

namespace varnoke::tables {
namespace {

#ifdef _WIN32

std::string localeInfo(LCTYPE type) {
    wchar_t wide[64];
    const int wideLength = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, wide, 64);
    if (wideLength <= 1) {
        return {};
    }
    char narrow[256];
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide, wideLength - 1, narrow,
                                           static_cast<int>(sizeof narrow), nullptr, nullptr);
    return std::string(narrow, length > 0 ? static_cast<std::size_t>(length) : 0);
}

// "3;0" repeats groups of three, "3;2;0" is the Indian grouping, "3" one group only.
void applyWindowsGrouping(const std::string& grouping, NumberConventions& conventions) {
    std::string posix;
    std::size_t start = 0;
    while (start < grouping.size()) {
        const std::size_t end = grouping.find(';', start);
        const int size = std::atoi(grouping.substr(start, end - start).c_str());
        posix.push_back(static_cast<char>(size > 0 ? size : 0));
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    if (!posix.empty() && posix.back() == 0) {
        posix.pop_back(); // the repetition of the last group, as in POSIX
    } else if (!posix.empty()) {
        posix.push_back(static_cast<char>(CHAR_MAX));
    }
    applyPosixGrouping(posix, conventions);
}

NumberConventions readConventions() {
    NumberConventions conventions;
    conventions.decimalSeparator = localeInfo(LOCALE_SDECIMAL);
    conventions.groupSeparator = localeInfo(LOCALE_STHOUSAND);
    applyWindowsGrouping(localeInfo(LOCALE_SGROUPING), conventions);
    // Native digits only where the user asked for them to be shown.
    if (localeInfo(LOCALE_IDIGITSUBSTITUTION) == "2") {
        const std::string digits = localeInfo(LOCALE_SNATIVEDIGITS);
        const std::size_t zeroLength = digits.empty() ? 0 : digits.size() / 10;
        if (zeroLength > 0) {
            conventions.zeroDigit = digits.substr(0, zeroLength);
        }
    }
    if (conventions.decimalSeparator.empty()) {
        throw LocaleError(tr("the regional settings name no decimal separator"));
    }
    return conventions;
}

#else

// The locale that numbers follow, as Qt picks it for the window: LC_ALL, else LC_NUMERIC, else
// LANG; "C" when none is set.
std::pair<std::string, std::string> environmentLocale() {
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            return {variable, value};
        }
    }
    return {"LANG", "C"};
}

// From the CLDR data through ICU, as Qt's own tables come from CLDR: the C library's locale
// data differ (hi_IN groups 3/3 there, 3/2 in CLDR) and need not even be installed.
NumberConventions readConventions() {
    const auto [variable, name] = environmentLocale();
    const std::optional<NumberConventions> conventions = icuNumberConventions(name);
    if (!conventions) {
        throw LocaleError(tr("the system locale (%1=%2) is not one the window knows; name "
                             "another or run without --locale",
                             {variable, name}));
    }
    return *conventions;
}

#endif

} // namespace

void applyPosixGrouping(std::string_view grouping, NumberConventions& conventions) {
    const auto size = [&](std::size_t i) {
        return i < grouping.size() && grouping[i] > 0 && grouping[i] < CHAR_MAX
                   ? static_cast<int>(grouping[i])
                   : 0;
    };
    if (size(0) == 0) {
        // The locale groups no digits.
        conventions.groupSeparator.clear();
        return;
    }
    conventions.primaryGroupSize = size(0);
    conventions.secondaryGroupSize = grouping.size() > 1 ? size(1) : size(0);
    if (conventions.secondaryGroupSize == 0) {
        // One group only, none further left; the closest the conventions can say.
        conventions.secondaryGroupSize = conventions.primaryGroupSize;
    }
}

NumberConventions systemNumberConventions() {
    return readConventions();
}

} // namespace varnoke::tables
