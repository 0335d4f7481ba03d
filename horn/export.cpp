/*
 * Looks up callers' names for the export choices in small tables and turns a horn into the bytes
 * of one file. exportHorn works in two passes: it first measures what the chosen format would
 * produce, and only if that is within limits does a writer fill a string stream. A refused result
 * leaves with its reason and empty bytes, so a caller tells the two apart by the refusal field.
 */
#include "horn/export.h"

#include "calc/named_values.h"
#include "horn/export_openems.h"
#include "horn/export_stl.h"

#include <array>
#include <sstream>
#include <string>
#include <utility>

namespace varnoke::horn {

std::optional<ExportKind> exportKindNamed(std::string_view name) {
    constexpr std::array<std::pair<std::string_view, ExportKind>, 3> kKinds{{
        {"stl", ExportKind::Stl},
        {"svg", ExportKind::Svg},
        {"openems", ExportKind::OpenEms},
    }};
    return valueNamed(kKinds, name);
}

std::optional<FlareLength> flareLengthNamed(std::string_view name) {
    constexpr std::array<std::pair<std::string_view, FlareLength>, 2> kLengths{{
        {"L", FlareLength::Design},
        {"corrected", FlareLength::Corrected},
    }};
    return valueNamed(kLengths, name);
}

std::optional<PageSize> pageNamed(std::string_view name) {
    constexpr std::array<std::pair<std::string_view, PageSize>, 2> kPages{
        {{"a4", kA4}, {"a3", kA3}}};
    return valueNamed(kPages, name);
}

// A name with none of the separators is taken whole, because find_first_of then gives npos and
// substr stops at the end.
std::optional<Language> languageNamed(std::string_view name) {
    constexpr std::array<std::pair<std::string_view, Language>, 2> kLanguages{{
        {"en", Language::English},
        {"zh", Language::Chinese},
    }};
    // A locale's name as the user has it at hand, POSIX's or BCP 47's: its language part, in
    // either case (zh_CN.UTF-8, zh-CN and ZH are zh).
    return valueNamed(kLanguages, name.substr(0, name.find_first_of("_-.@")));
}

ExportResult exportHorn(ExportKind kind, const HornGeometry& horn, const TemplateOptions& options,
                        Language language) {
    // An openEMS script has no size limit here, so its refusal stays None.
    ExportResult result;
    double size = 0.0;
    if (kind == ExportKind::Svg) {
        size = svgPageCount(horn, options);
        // Written as a negated <= so that a NaN count, for which every comparison is false, is
        // refused too.
        if (!(size <= kMostSvgPages)) {
            result.refusal = Refusal::SvgTooManyPages;
        }
    } else if (kind == ExportKind::Stl) {
        size = stlSize(horn);
        if (!(size <= kLargestStlSize)) {
            result.refusal = Refusal::StlTooLarge;
        } else if (!(stlSmallestSize(horn) >= kSmallestStlSize)) {
            // The refusal text must quote the dimension that is too small, not the largest one
            // measured above.
            size = stlSmallestSize(horn);
            result.refusal = Refusal::StlTooSmall;
        }
    }
    if (result.refusal != Refusal::None) {
        result.refusalText = sizeRefusalText(result.refusal, size, language);
        result.refusalReason = sizeRefusalReason(result.refusal, size, language);
        return result;
    }
    std::ostringstream stream;
    switch (kind) {
    case ExportKind::Stl:
        writeStl(horn, stream);
        break;
    case ExportKind::Svg:
        writeSvg(horn, options, stream);
        break;
    case ExportKind::OpenEms:
        writeOpenEmsScript(horn, stream);
        break;
    }
    result.bytes = stream.str();
    return result;
}

} // namespace varnoke::horn
