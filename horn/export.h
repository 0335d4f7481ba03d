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

// The file's bytes for a horn that can be built; only the SVG template reads the options.
std::string exportBytes(ExportKind kind, const HornGeometry& horn, const TemplateOptions& options);

} // namespace varnoke::horn
