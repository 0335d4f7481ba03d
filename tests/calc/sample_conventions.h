#pragma once

// Number conventions of real locales as the window fills them in from Qt, written out here so
// that the core's tests and fuzzers need no Qt.

#include "calc/conversions.h"

#include <array>
#include <ostream>

namespace varnoke::samples {

inline const NumberConventions kPeriodDecimal{".", ","};                     // zh_CN, en_US
inline const NumberConventions kCommaDecimal{",", "."};                      // de_DE
inline const NumberConventions kNarrowSpaceGrouping{",", "\u202F"};          // fr_FR
inline const NumberConventions kIndianGrouping{".", ",", "0", 3, 2};         // en_IN, hi_IN
inline const NumberConventions kArabicDigits{"\u066B", "\u066C", "\u0660"};  // ar_EG
inline const NumberConventions kPersianDigits{"\u066B", "\u066C", "\u06F0"}; // fa_IR
inline const NumberConventions kBengaliDigits{".", ",", "\u09E6", 3, 2};     // bn_BD
inline const NumberConventions kApostropheGrouping{".", "\u2019"};           // de_CH
inline const NumberConventions kNoBreakSpaceGrouping{",", "\u00A0"};         // ru_RU

struct NamedConventions {
    const char* name;
    const NumberConventions& conventions;
};

// The first three keep their places: fuzz seeds choose conventions by their index.
inline const std::array<NamedConventions, 9> kAll{{
    {"PeriodDecimal", kPeriodDecimal},
    {"CommaDecimal", kCommaDecimal},
    {"NarrowSpaceGrouping", kNarrowSpaceGrouping},
    {"IndianGrouping", kIndianGrouping},
    {"ArabicDigits", kArabicDigits},
    {"PersianDigits", kPersianDigits},
    {"BengaliDigits", kBengaliDigits},
    {"ApostropheGrouping", kApostropheGrouping},
    {"NoBreakSpaceGrouping", kNoBreakSpaceGrouping},
}};

inline void PrintTo(const NamedConventions& c, std::ostream* out) {
    *out << c.name;
}

} // namespace varnoke::samples
