// The horn library on any horn and options: the analysis and its patterns, the pattern rows
// varnoke-calc writes, and the three exports of a designed horn and of a horn given outright.
// Whatever the doubles (NaN, infinities, 1e300, subnormals), every size is refused before it
// becomes work, or the figures are finite and inside what the model allows, and the files are
// whole, within their limits, and say the numbers they were given.
//
// Input: byte 0 picks the options (bit 0 the language, bit 1 the page, bit 2 the flare length,
// bit 3 a finite distance, bit 4 the analysis), byte 1 the frequencies of a pattern (times
// 1000), then up to eleven doubles of 8 bytes each, little-endian: a, b, A, B, P, frequency,
// distance, step, gain, wall and tabs. Missing ones are the worked example's.
#include "calc/dimensioning.h"
#include "fuzz_check.h"
#include "horn/export.h"
#include "horn/export_stl.h"
#include "horn/export_svg.h"
#include "horn/horn_analysis.h"
#include "horn/horn_geometry.h"
#include "horn/number_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace {

using namespace varnoke;
using namespace varnoke::horn;

constexpr double kPi = 3.141592653589793;

struct Input {
    unsigned options = 0;
    std::uint64_t frequencies = 1;
    // a, b, A, B, P, frequency, distance, step, gain, wall, tabs.
    std::array<double, 11> values{22.86, 10.16, 135.0, 104.022840396592, 168.21, 10.0, 1000.0, 1.0,
                                  100.0, 1.0,   0.0};
};

Input inputOf(const std::uint8_t* data, std::size_t size) {
    Input in;
    if (size > 0) {
        in.options = data[0];
    }
    if (size > 1) {
        in.frequencies = 1 + std::uint64_t{data[1]} * 1000;
    }
    for (std::size_t i = 0; i < in.values.size() && 2 + 8 * (i + 1) <= size; ++i) {
        std::uint64_t bits = 0;
        for (std::size_t k = 0; k < 8; ++k) {
            bits |= std::uint64_t{data[2 + 8 * i + k]} << (8 * k);
        }
        std::memcpy(&in.values[i], &bits, sizeof bits);
    }
    return in;
}

std::string describe(const Input& in) {
    std::string text = "options " + std::to_string(in.options) + ", frequencies " +
                       std::to_string(in.frequencies) + ", values";
    for (double value : in.values) {
        text += " " + varnoke::fuzz::shown(value);
    }
    return text;
}

bool finitePositive(double value) {
    return std::isfinite(value) && value > 0.0;
}

// The writer's digits against the standard library's, where it has to_chars for double.
void checkNumberText(double value, const std::string& where) {
#ifdef VARNOKE_HAVE_TO_CHARS_DOUBLE
    char buffer[400];
    for (const int precision : {0, 3, 6, 17}) {
        if (std::fabs(value) < 1e100) {
            const auto fixed = std::to_chars(buffer, buffer + sizeof buffer, value,
                                             std::chars_format::fixed, precision);
            FUZZ_CHECK(fixedText(value, precision) == std::string(buffer, fixed.ptr), where);
        }
        const auto general = std::to_chars(buffer, buffer + sizeof buffer, value,
                                           std::chars_format::general, precision);
        FUZZ_CHECK(generalText(value, precision) == std::string(buffer, general.ptr), where);
    }
#else
    (void)value;
    (void)where;
#endif
}

void checkAnalysisOf(const Input& in, const std::string& where) {
    const auto& v = in.values;
    const HornShape shape{v[0], v[1], v[2], v[3], v[4]};
    const double distance = in.options & 8U ? v[6] : std::numeric_limits<double>::infinity();
    const AnalysisRefusal refusal = horn::checkAnalysis(shape, v[5], distance);
    const AnalysisResult result = analyzeHorn(shape, v[5], distance);
    FUZZ_CHECK(result.refusal == refusal, where);
    FUZZ_CHECK(refusalText(refusal).empty() == (refusal == AnalysisRefusal::None), where);
    if (refusal != AnalysisRefusal::None) {
        return;
    }
    // Inside the limits every figure is a number. No phase makes an aperture more directive
    // than in phase, where the cosine across A gives 8/π² of the area's directivity.
    const HornAnalysis& r = result.analysis;
    FUZZ_CHECK(finitePositive(r.directivity) && std::isfinite(r.directivityDbi), where);
    FUZZ_CHECK(finitePositive(r.efficiency) && r.efficiency <= 8.0 / (kPi * kPi) * (1 + 1e-9),
               where + ": efficiency " + varnoke::fuzz::shown(r.efficiency));
    FUZZ_CHECK(finitePositive(r.s) && finitePositive(r.t) && finitePositive(r.farField), where);
    for (const auto& width : {r.hpbwE, r.hpbwH, r.bw10E, r.bw10H}) {
        FUZZ_CHECK(!width || (*width > 0.0 && *width <= 180.0), where);
    }
    for (const auto& lobe : {r.sidelobeE, r.sidelobeH}) {
        FUZZ_CHECK(!lobe || std::isfinite(*lobe), where);
    }
    if (r.hpbwE && r.bw10E) {
        FUZZ_CHECK(*r.hpbwE <= *r.bw10E, where);
    }
    if (r.hpbwH && r.bw10H) {
        FUZZ_CHECK(*r.hpbwH <= *r.bw10H, where);
    }
    const HornPatterns patterns(shape, v[5], distance);
    for (const double theta : {0.0, 0.5, 7.25, 30.0, 89.0, 90.0}) {
        const double e = patterns.ePower(theta);
        const double h = patterns.hPower(theta);
        FUZZ_CHECK(std::isfinite(e) && e >= 0.0 && std::isfinite(h) && h >= 0.0, where);
    }
}

void checkPatternRows(const Input& in, const std::string& where) {
    const double step = in.values[7];
    const AnalysisRefusal refusal = checkPattern(step, in.frequencies);
    const std::uint64_t rows = patternRows(step);
    if (rows == 0) {
        FUZZ_CHECK(refusal == AnalysisRefusal::StepOutOfRange, where);
        return;
    }
    FUZZ_CHECK(rows >= 2 && rows <= 90001, where);
    FUZZ_CHECK((refusal == AnalysisRefusal::None) == (rows * in.frequencies <= kMostPatternRows),
               where);
    FUZZ_CHECK(patternAngle(0, step) == 0.0, where);
    const double last = patternAngle(rows - 1, step);
    FUZZ_CHECK(last <= 90.0 && last + step > 90.0 - 1e-9, where);
}

// A whole file within its limits, or a refusal that says which limit and why.
void checkExports(const HornGeometry& horn, const Input& in, const std::string& where) {
    const Language language = in.options & 1U ? Language::Chinese : Language::English;
    const TemplateOptions options{.page = in.options & 2U ? kA3 : kA4,
                                  .language = language,
                                  .tabs = isTabWidth(in.values[10]) ? in.values[10] : 0.0};
    const std::string refused = language == Language::Chinese ? "未导出：" : "nothing exported: ";
    for (const ExportKind kind : {ExportKind::Stl, ExportKind::Svg, ExportKind::OpenEms}) {
        const ExportResult file = exportHorn(kind, horn, options, language);
        if (file.refusal != Refusal::None) {
            FUZZ_CHECK(file.bytes.empty() && file.refusalText.starts_with(refused), where);
            FUZZ_CHECK(kind == ExportKind::Svg ? file.refusal == Refusal::SvgTooManyPages &&
                                                     !(svgPageCount(horn, options) <= kMostSvgPages)
                       : kind == ExportKind::Stl
                           ? (file.refusal == Refusal::StlTooLarge &&
                              !(stlSize(horn) <= kLargestStlSize)) ||
                                 (file.refusal == Refusal::StlTooSmall &&
                                  !(stlSmallestSize(horn) >= kSmallestStlSize))
                           : false,
                       where);
            continue;
        }
        const std::string& bytes = file.bytes;
        switch (kind) {
        case ExportKind::Stl: {
            FUZZ_CHECK(bytes.size() == 84 + 50 * wallSurface(horn).size(), where);
            FUZZ_CHECK(bytes.compare(0, 5, "solid") != 0, where);
            // Every coordinate and normal a finite float.
            for (std::size_t facet = 84; facet + 50 <= bytes.size(); facet += 50) {
                for (std::size_t at = facet; at < facet + 48; at += 4) {
                    float value = 0;
                    std::memcpy(&value, bytes.data() + at, sizeof value);
                    FUZZ_CHECK(std::isfinite(value), where);
                }
            }
            break;
        }
        case ExportKind::Svg: {
            FUZZ_CHECK(bytes.starts_with("<?xml") && bytes.ends_with("</svg>\n"), where);
            // The header comment counts the pages in the template's language.
            const std::string count =
                integerText(static_cast<std::uint64_t>(svgPageCount(horn, options)));
            const std::string pages = options.language == Language::Chinese
                                          ? "共 " + count + " 页，"
                                          : " on " + count + " pages of ";
            FUZZ_CHECK(bytes.find(pages) != std::string::npos, where);
            FUZZ_CHECK(bytes.find("nan") == std::string::npos, where);
            break;
        }
        case ExportKind::OpenEms: {
            // The numbers read back as the very doubles, whatever their size.
            const auto value = [&](const std::string& name) {
                const std::size_t at = bytes.find("\n" + name + " = ");
                FUZZ_CHECK(at != std::string::npos, where + ": " + name);
                return std::strtod(bytes.c_str() + at + name.size() + 4, nullptr);
            };
            FUZZ_CHECK(value("A_FEED") == horn.a && value("B_APERTURE") == horn.B &&
                           value("FLARE_LENGTH") == horn.flareLength && value("WALL") == horn.wall,
                       where);
            break;
        }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Input in = inputOf(data, size);
    const std::string where = describe(in);
    const auto& v = in.values;
    for (double value : v) {
        checkNumberText(value, where);
    }
    if (in.options & 16U) {
        checkAnalysisOf(in, where);
    }
    checkPatternRows(in, where);

    // The horn a design gives, as every edition exports it.
    const HornInputs design{v[0], v[1], v[5], v[8]};
    const FlareLength length = in.options & 4U ? FlareLength::Corrected : FlareLength::Design;
    const GeometryResult sized = hornGeometry(design, designHorn(design), length, v[9]);
    FUZZ_CHECK(sized.geometry.has_value() == (sized.refusal == Refusal::None), where);
    if (sized.geometry) {
        checkExports(*sized.geometry, in, where);
    }
    // And a horn given outright, of any sizes a geometry can have.
    if (finitePositive(v[0]) && finitePositive(v[1]) && finitePositive(v[4]) && v[2] > v[0] &&
        v[3] > v[1] && std::isfinite(v[2]) && std::isfinite(v[3]) && isWallThickness(v[9]) &&
        finitePositive(v[5])) {
        const double wavelength = kSpeedOfLightMmGHz / v[5];
        const HornGeometry given{.a = v[0],
                                 .b = v[1],
                                 .A = v[2],
                                 .B = v[3],
                                 .flareLength = v[4],
                                 .feedLength = kFeedWavelengths * wavelength,
                                 .wall = v[9],
                                 .frequencyGHz = v[5],
                                 .wavelength = wavelength};
        if (std::isfinite(given.feedLength)) {
            checkExports(given, in, where);
        }
    }
    return 0;
}
