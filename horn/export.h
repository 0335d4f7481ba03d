#pragma once

#include "horn/export_svg.h"
#include "horn/horn_geometry.h"

#include <optional>
#include <string>
#include <string_view>

namespace varnoke::horn {

// The files a horn can be exported as.
enum class ExportKind { Stl, Svg, OpenEms };

// The names every edition takes for the choices above, or nothing for a name that is none.
std::optional<ExportKind> exportKindNamed(std::string_view name);
std::optional<FlareLength> flareLengthNamed(std::string_view name);
std::optional<PageSize> pageNamed(std::string_view name);
std::optional<Language> languageNamed(std::string_view name);

// A file of a horn, or why it is not written.
struct ExportResult {
    std::string bytes;
    Refusal refusal = Refusal::None;
    // As GeometryResult's: the text starts "nothing exported: ", the reason alone does not.
    std::string refusalText;
    std::string refusalReason;
};

// The file's bytes for a horn that can be built; only the SVG template reads the options. A
// file beyond its size's limits (kMostSvgPages, kLargestStlSize, kSmallestStlSize) is refused
// before any of it is made, in the given language.
ExportResult exportHorn(ExportKind kind, const HornGeometry& horn, const TemplateOptions& options,
                        Language language = Language::English);

} // namespace varnoke::horn
