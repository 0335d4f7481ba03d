// The horn's files and refusals under a locale with a decimal comma and grouped thousands, set in
// the process as a host program sets it (the C library's and the C++ global locale): the same
// bytes as in the C locale. Run with LOCPATH naming the test's own compiled de_DE.UTF-8.

#include "horn/export.h"
#include "horn/horn_geometry.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <locale>
#include <string>
#include <vector>

namespace varnoke::horn {
namespace {

// Every kind in both languages, for the worked example and for a template of 1000 pages, whose
// page count a grouping locale would write "1.000"; and the refusals' texts with their numbers.
std::vector<std::string> everything() {
    const HornInputs inputs{22.86, 10.16, 10, 100};
    const HornGeometry worked =
        *hornGeometry(inputs, designHorn(inputs), FlareLength::Design, 1.5).geometry;
    const HornGeometry tall{.a = 22,
                            .b = 22,
                            .A = 162,
                            .B = 162,
                            .flareLength = std::sqrt(64500.0 * 64500.0 - 70.0 * 70.0),
                            .feedLength = 100,
                            .wall = 1,
                            .frequencyGHz = 10,
                            .wavelength = 29.9792458};
    HornGeometry huge = worked;
    huge.A = 123456.5;
    std::vector<std::string> out;
    for (const Language language : {Language::English, Language::Chinese}) {
        for (const ExportKind kind : {ExportKind::Stl, ExportKind::Svg, ExportKind::OpenEms}) {
            out.push_back(exportHorn(kind, worked, {.language = language, .tabs = 2.5}).bytes);
        }
        out.push_back(exportHorn(ExportKind::Svg, tall, {.language = language}).bytes);
        out.push_back(exportHorn(ExportKind::Stl, huge, {}, language).refusalText);
        out.push_back(exportHorn(ExportKind::Svg, huge, {}, language).refusalText);
        const HornInputs negative{22.86, 10.16, 10, 1};
        out.push_back(hornGeometry(negative, designHorn(negative), FlareLength::Design, 1, language)
                          .refusalText);
    }
    return out;
}

TEST(HornLocale, FilesAreTheSameUnderADecimalComma) {
    const std::vector<std::string> inC = everything();
    for (const std::string& text : inC) {
        ASSERT_FALSE(text.empty());
    }
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
        GTEST_SKIP() << "de_DE.UTF-8 is not available (LOCPATH)";
    }
    // The locale is what the test needs: a comma as the point, thousands grouped.
    ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");
    const std::locale german("de_DE.UTF-8");
    ASSERT_EQ(std::use_facet<std::numpunct<char>>(german).decimal_point(), ',');
    ASSERT_FALSE(std::use_facet<std::numpunct<char>>(german).grouping().empty());
    const std::locale previous = std::locale::global(german);
    const std::vector<std::string> inGerman = everything();
    std::locale::global(previous);
    std::setlocale(LC_ALL, "C");
    ASSERT_EQ(inGerman.size(), inC.size());
    for (std::size_t i = 0; i < inC.size(); ++i) {
        EXPECT_TRUE(inGerman[i] == inC[i]) << "file " << i << " differs";
    }
}

} // namespace
} // namespace varnoke::horn
