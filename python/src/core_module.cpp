// The varnoke._core extension: converts Python arguments, calls the core the window calls, and
// converts its results back. Every formula, message and number rule stays in calc/.
#include "calc/calculate_command.h"
#include "calc/conversions.h"
#include "calc/decibels.h"
#include "calc/dimensioning.h"
#include "calc/result_names.h"
#include "horn/dish_feed.h"
#include "horn/export.h"
#include "horn/guide_band.h"
#include "horn/horn_analysis.h"
#include "horn/horn_jobs.h"
#include "horn/waveguides.h"
#include "i18n/message_language.h"
#include "i18n/messages.h"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace py = pybind11;

namespace varnoke::python {
namespace {

// Characters in the longest text formatNumber writes with the default conventions,
// "-1.23456789012345E-308": the width of design_many's text arrays.
constexpr std::size_t kTextWidth = 22;
constexpr double kFarField = std::numeric_limits<double>::infinity();

// "RH/RE" is no Python name; the attribute is called ratio. Every other result keeps its name.
std::string attributeName(const ResultColumn& column) {
    const bool isIdentifier = column.name.find('/') == std::string_view::npos;
    return isIdentifier ? std::string(column.name) : std::string("ratio");
}

// The module's errors speak the process's language as varnoke-calc does: the one LC_ALL,
// LC_MESSAGES or LANG names (Windows' display language there) when the call is made. Each
// function Python calls holds one of these while it runs.
class ProcessLanguage {
public:
    ProcessLanguage()
        : m_scope(messageLanguage()) {}

private:
    MessageLanguageScope m_scope;
};

// The language the horn library writes its texts in for the same.
horn::Language processHornLanguage() {
    return horn::languageNamed(activeMessageLanguage()).value_or(horn::Language::English);
}

// The keyword names of the inputs are the core's (kInputColumns), in the window's order.
std::string inputName(std::size_t input) {
    return std::string(kInputColumns[input].name);
}

[[noreturn]] void throwNotFinite(std::size_t input, const std::string& shown) {
    throw py::value_error(tr("%1: %2 is not a finite number", {inputName(input), shown}).text());
}

[[noreturn]] void throwWrongType(const py::handle& value, std::size_t input) {
    throw py::type_error(
        tr("%1: expected a number or a text, not %2",
           {inputName(input), std::string(py::str(py::type::of(value).attr("__name__")))})
            .text());
}

// A text is read exactly as varnoke-calc reads it: the core's numeric test with the default
// conventions, full-width and the other typed forms included.
double readText(const py::handle& value, std::size_t input) {
    std::string text;
    try {
        text = value.cast<std::string>();
    } catch (const py::cast_error&) {
        // Lone surrogates cannot be written as UTF-8, so they are no number either.
    }
    const std::optional<double> number = readNumericText(text);
    if (!number) {
        // The window's own warning for the field follows, in its words.
        throw py::value_error(
            tr("%1 (%2)",
               {tr("%1: %2", {inputName(input), notANumber(std::string(py::repr(value))).text()})
                    .text(),
                kInputColumns[input].invalidPrompt})
                .text());
    }
    return *number;
}

// Any other argument must convert to a finite float, as only finite numbers can be typed.
double readInput(const py::handle& value, std::size_t input) {
    if (py::isinstance<py::str>(value)) {
        return readText(value, input);
    }
    // float() would also read bytes, by Python's rules rather than the core's.
    if (!PyNumber_Check(value.ptr())) {
        throwWrongType(value, input);
    }
    double number = 0.0;
    try {
        number = py::float_(py::reinterpret_borrow<py::object>(value));
    } catch (py::error_already_set& error) {
        if (error.matches(PyExc_OverflowError)) {
            throw py::value_error(
                tr("%1: the number is beyond the double range", {inputName(input)}).text());
        }
        throwWrongType(value, input);
    }
    if (!std::isfinite(number)) {
        throwNotFinite(input, std::string(py::repr(value)));
    }
    return number;
}

// One design as Python sees it: the core's record, and the texts and messages derived from it.
struct Design {
    HornInputs inputs;
    HornDesign horn;

    bool stopped() const { return horn.resultsDone < kHornResultCount; }

    py::object value(std::size_t result) const {
        if (static_cast<int>(result) >= horn.resultsDone) {
            return py::none();
        }
        return py::float_(horn.*kResultColumns[result].value);
    }

    py::dict texts() const {
        py::dict texts;
        for (int i = 0; i < horn.resultsDone; ++i) {
            const ResultColumn& column = kResultColumns[static_cast<std::size_t>(i)];
            texts[py::str(std::string(column.name))] = formatNumber(horn.*column.value);
        }
        return texts;
    }

    py::object stop() const {
        return stopped() ? py::object(py::str(std::string(stopCode(horn.stopReason))))
                         : py::object(py::none());
    }

    py::object message() const {
        return stopped() ? py::object(py::str(std::string(stopReasonPrompt(horn.stopReason))))
                         : py::object(py::none());
    }

    std::string repr() const {
        std::string text = "Design(";
        for (int i = 0; i < horn.resultsDone; ++i) {
            const ResultColumn& column = kResultColumns[static_cast<std::size_t>(i)];
            text += attributeName(column) + "=" + formatNumber(horn.*column.value) + ", ";
        }
        text += "results_done=" + std::to_string(horn.resultsDone);
        if (stopped()) {
            text += ", stop='" + std::string(stopCode(horn.stopReason)) + "'";
        }
        return text + ")";
    }
};

// The categories of the module's warnings, made when it is imported: a frequency outside the band
// in which the guide carries TE10 alone, and a side of zero or less. Scripts filter them by
// category; neither changes a result.
PyObject* guideBandWarning = nullptr;
PyObject* nonPositiveSideWarning = nullptr;

void warn(PyObject* category, const std::string& text, int stacklevel) {
    // A filter may turn the warning into an exception, which then propagates.
    if (PyErr_WarnEx(category, text.c_str(), stacklevel) < 0) {
        throw py::error_already_set();
    }
}

// The sentence for a frequency outside its guide's band, in the numbers' shortest texts.
std::string outsideBandText(double a, double b, double freq) {
    const horn::GuideBand band = horn::guideBand(a, b);
    return outsideGuideBand(horn::bandPlace(a, b, freq) == horn::BandPlace::BelowCutoff,
                            formatNumber(freq), formatNumber(a), formatNumber(b),
                            horn::bandEdgeText(band.low, "."), horn::bandEdgeText(band.high, "."),
                            horn::nextModeName(band.next))
        .text();
}

std::string sideText(double a, double b) {
    const bool aSide = !(a > 0.0);
    return sideNotPositive(aSide ? "a" : "b", formatNumber(aSide ? a : b)).text();
}

// What the calls' inputs do not make; each kind is warned of once a call, for its first
// element. Below the cut-off and sides of zero or less are looked for only where the call
// does not refuse them itself.
struct SlipChecks {
    bool below = false;
    bool sides = false;
};

void warnOfDesign(const HornInputs& in, SlipChecks checks) {
    if (checks.sides && !(in.a > 0.0 && in.b > 0.0)) {
        warn(nonPositiveSideWarning, sideText(in.a, in.b), 1);
    }
    const horn::BandPlace place = horn::bandPlace(in.a, in.b, in.freq);
    if (place == horn::BandPlace::AboveNextMode ||
        (checks.below && place == horn::BandPlace::BelowCutoff)) {
        warn(guideBandWarning, outsideBandText(in.a, in.b, in.freq), 1);
    }
}

// Objects rather than handles, so that the signature Python shows reads "a: object". A
// waveguide's name stands for a and b, as varnoke-calc --waveguide does.
Design design(py::object a, py::object b, const py::object& freq, const py::object& gain,
              const std::optional<std::string>& waveguide) {
    const ProcessLanguage language;
    if (waveguide) {
        if (!a.is_none() || !b.is_none()) {
            throw py::value_error(tr("waveguide gives a and b; leave them out").text());
        }
        const horn::Waveguide* guide = horn::waveguideNamed(*waveguide);
        if (guide == nullptr) {
            const std::vector<std::string_view> names = horn::nearestWaveguideNames(*waveguide);
            std::string nearest;
            for (std::size_t i = 0; i < names.size(); ++i) {
                nearest += i == 0 ? "" : (i + 1 == names.size() ? tr(" and ") : tr(", ")).text();
                nearest += names[i];
            }
            throw py::value_error(tr("waveguide: no waveguide is named '%1'; the nearest known: %2",
                                     {*waveguide, nearest})
                                      .text());
        }
        a = py::float_(guide->a);
        b = py::float_(guide->b);
    }
    // A missing input is None, which is no number: the same TypeError naming it.
    const std::array<py::handle, kHornInputCount> given{a, b, freq, gain};
    std::array<double, kHornInputCount> values{};
    for (std::size_t i = 0; i < kHornInputCount; ++i) {
        values[i] = readInput(given[i], i);
    }
    const HornInputs inputs = hornInputs(values);
    const Design made{inputs, designHorn(inputs)};
    warnOfDesign(inputs, {.below = true, .sides = true});
    return made;
}

// One choice among the names the horn library takes, or ValueError listing them.
template <typename Value>
Value named(std::optional<Value> (*lookup)(std::string_view), const std::string& name,
            const char* argument, const char* choices) {
    if (const std::optional<Value> value = lookup(name)) {
        return *value;
    }
    throw py::value_error(
        tr("%1 must be %2, not %3", {argument, choices, std::string(py::repr(py::str(name)))})
            .text());
}

// The file varnoke-calc --export writes for the same design and options, as bytes.
py::bytes exportDesign(const Design& d, const std::string& kind, double wall,
                       const std::string& length, const std::string& page,
                       const std::optional<std::string>& lang, double tabs) {
    const ProcessLanguage processLanguage;
    const horn::ExportKind exportKind =
        named(horn::exportKindNamed, kind, "kind", "'stl', 'svg' or 'openems'");
    const horn::FlareLength flare =
        named(horn::flareLengthNamed, length, "length", "'L' or 'corrected'");
    const horn::PageSize pageSize = named(horn::pageNamed, page, "page", "'a4' or 'a3'");
    // None follows the message locale, as varnoke-calc does without --lang.
    const horn::Language language =
        lang ? named(horn::languageNamed, *lang, "lang", "'zh', 'en' or None")
             : processHornLanguage();
    if (!horn::isTabWidth(tabs)) {
        throw py::value_error(tr("tabs must be a width in mm, 0 or more, not %1",
                                 {std::string(py::repr(py::float_(tabs)))})
                                  .text());
    }
    // Refused in varnoke-calc's words: what was not done, then why.
    const auto refused = [](const std::string& reason) {
        return py::value_error(tr("%1: %2", {tr("nothing exported").text(), reason}).text());
    };
    const horn::GeometryResult geometry =
        horn::hornGeometry(d.inputs, d.horn, flare, wall, processHornLanguage());
    if (!geometry.geometry) {
        throw refused(geometry.refusalReason);
    }
    const horn::ExportResult exported = horn::exportHorn(
        exportKind, *geometry.geometry, {.page = pageSize, .language = language, .tabs = tabs},
        processHornLanguage());
    if (exported.refusal != horn::Refusal::None) {
        throw refused(exported.refusalReason);
    }
    return py::bytes(exported.bytes);
}

std::string formatOne(double value) {
    const ProcessLanguage language;
    if (!std::isfinite(value)) {
        throw py::value_error(
            tr("%1: %2 is not a finite number", {"value", std::string(py::repr(py::float_(value)))})
                .text());
    }
    return formatNumber(value);
}

// The decimal a level in decibels stands for, exactly, with its text for messages: a text as
// the core reads it, an int in all its digits, and any other number in the shortest digits of
// its double (0.1 is "0.1", as typed).
struct Level {
    ExactDecimal decimal;
    std::string shown;
};

Level decibelLevel(const py::handle& db) {
    if (py::isinstance<py::str>(db)) {
        std::string text;
        try {
            text = db.cast<std::string>();
        } catch (const py::cast_error&) {
            // Lone surrogates cannot be written as UTF-8, so they are no number either.
        }
        if (std::optional<ExactDecimal> decimal = readExactDecimal(text)) {
            return {*decimal, std::string(py::repr(db))};
        }
        throw py::value_error(
            tr("%1: %2", {"db", notANumber(std::string(py::repr(db))).text()}).text());
    }
    const auto plainLevel = [](const std::string& written) {
        const std::optional<ExactDecimal> decimal = readPlainExactDecimal(written);
        if (!decimal) {
            throw py::value_error(tr("%1: %2 is not a decimal", {"db", written}).text());
        }
        return Level{*decimal, written};
    };
    if (py::isinstance<py::int_>(db) && !py::isinstance<py::bool_>(db)) {
        return plainLevel(py::str(db));
    }
    if (!PyNumber_Check(db.ptr())) {
        throw py::type_error(tr("%1: expected a number or a text, not %2",
                                {"db", std::string(py::str(py::type::of(db).attr("__name__")))})
                                 .text());
    }
    const py::float_ value(py::reinterpret_borrow<py::object>(db));
    if (!std::isfinite(value.cast<double>())) {
        throw py::value_error(
            tr("%1: %2 is not a finite number", {"db", std::string(py::repr(db))}).text());
    }
    return plainLevel(py::repr(value));
}

double gainFromDb(const py::object& db) {
    const ProcessLanguage language;
    const Level level = decibelLevel(db);
    const double gain = gainFromDecibels(level.decimal);
    // As design() refuses a gain beyond the double range, this refuses to make one.
    if (!std::isfinite(gain)) {
        throw py::value_error(
            tr("db: the gain for %1 dB is beyond the double range", {level.shown}).text());
    }
    return gain;
}

// Walks the elements of broadcast arrays of one shape in C order, whatever their strides (a
// broadcast dimension has stride 0): row by row along the last dimension, keeping one byte
// offset per input for the start of the row.
template <std::size_t N> class StridedWalk {
public:
    StridedWalk(const std::array<py::array_t<double>, N>& inputs, std::vector<py::ssize_t> shape)
        : m_shape(std::move(shape))
        , m_index(m_shape.size(), 0) {
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            m_data[i] = reinterpret_cast<const char*>(inputs[i].data());
            m_strides[i].assign(inputs[i].strides(), inputs[i].strides() + inputs[i].ndim());
            m_rowStride[i] = m_shape.empty() ? 0 : m_strides[i].back();
        }
    }

    py::ssize_t rowLength() const { return m_shape.empty() ? 1 : m_shape.back(); }

    std::array<double, N> at(py::ssize_t column) const {
        std::array<double, N> values{};
        for (std::size_t i = 0; i < values.size(); ++i) {
            const char* element = m_data[i] + m_offset[i] + column * m_rowStride[i];
            values[i] = *reinterpret_cast<const double*>(element);
        }
        return values;
    }

    // Steps to the next row; the dimension before the last varies fastest.
    void nextRow() {
        for (std::size_t axis = m_shape.size() > 0 ? m_shape.size() - 1 : 0; axis-- > 0;) {
            if (++m_index[axis] < m_shape[axis]) {
                for (std::size_t i = 0; i < m_data.size(); ++i) {
                    m_offset[i] += m_strides[i][axis];
                }
                return;
            }
            m_index[axis] = 0;
            for (std::size_t i = 0; i < m_data.size(); ++i) {
                m_offset[i] -= m_strides[i][axis] * (m_shape[axis] - 1);
            }
        }
    }

private:
    std::vector<py::ssize_t> m_shape;
    std::vector<py::ssize_t> m_index;
    std::array<const char*, N> m_data{};
    std::array<std::vector<py::ssize_t>, N> m_strides;
    std::array<py::ssize_t, N> m_rowStride{};
    std::array<py::ssize_t, N> m_offset{};
};

// The first input of a design that is not finite, if any.
std::optional<std::size_t> firstNonFinite(const HornInputs& in) {
    for (std::size_t i = 0; i < kHornInputCount; ++i) {
        if (!std::isfinite(in.*kInputColumns[i].value)) {
            return i;
        }
    }
    return std::nullopt;
}

// Writes a result's text into one fixed-width element of a NumPy unicode array, padded with
// the zeros NumPy reads as its end.
void writeText(double value, char32_t* element) {
    char text[kFormattedNumberCapacity];
    const char* end = formatNumber(value, text);
    const auto length = std::min(static_cast<std::size_t>(end - text), kTextWidth);
    std::copy(text, text + length, element);
    std::fill(element + length, element + kTextWidth, U'\0');
}

struct Outputs {
    std::array<double*, kHornResultCount> values{};
    std::int8_t* resultsDone = nullptr;
    // Null without texts.
    std::array<char32_t*, kHornResultCount> texts{};
};

void storeDesign(const HornDesign& horn, const Outputs& out, py::ssize_t k) {
    for (std::size_t r = 0; r < kHornResultCount; ++r) {
        const bool done = static_cast<int>(r) < horn.resultsDone;
        out.values[r][k] = done ? horn.*kResultColumns[r].value : HornDesign::kUnset;
        if (out.texts[r] != nullptr) {
            char32_t* element = out.texts[r] + k * static_cast<py::ssize_t>(kTextWidth);
            if (done) {
                writeText(horn.*kResultColumns[r].value, element);
            } else {
                std::fill(element, element + kTextWidth, U'\0');
            }
        }
    }
    out.resultsDone[k] = static_cast<std::int8_t>(horn.resultsDone);
}

std::string indexText(py::ssize_t flat, const std::vector<py::ssize_t>& shape) {
    std::vector<py::ssize_t> index(shape.size());
    for (std::size_t axis = shape.size(); axis-- > 0;) {
        index[axis] = flat % shape[axis];
        flat /= shape[axis];
    }
    std::string text = "(";
    for (std::size_t axis = 0; axis < index.size(); ++axis) {
        text += (axis ? ", " : "") + std::to_string(index[axis]);
    }
    return text + (index.size() == 1 ? ",)" : ")");
}

// The same over broadcast arrays of a, b and freq: each kind for its first element, after the
// place it names ("the design at (3,): ..."; nothing for arrays of no dimension), attributed to
// the caller of the package's function.
void warnOfArrays(const std::array<py::array_t<double>, 3>& abf, SlipChecks checks,
                  MessageId place) {
    const std::vector<py::ssize_t> shape(abf[0].shape(), abf[0].shape() + abf[0].ndim());
    const py::ssize_t count = abf[0].size();
    using Found = std::optional<std::pair<py::ssize_t, std::array<double, 3>>>;
    Found below;
    Found above;
    Found side;
    {
        py::gil_scoped_release release;
        StridedWalk<3> walk(abf, shape);
        const auto done = [&] {
            return above && (below || !checks.below) && (side || !checks.sides);
        };
        for (py::ssize_t k = 0; k < count && !done(); walk.nextRow()) {
            for (py::ssize_t column = 0; column < walk.rowLength(); ++column, ++k) {
                const std::array<double, 3> v = walk.at(column);
                const horn::BandPlace where = horn::bandPlace(v[0], v[1], v[2]);
                if (!above && where == horn::BandPlace::AboveNextMode) {
                    above = {k, v};
                }
                if (!below && checks.below && where == horn::BandPlace::BelowCutoff) {
                    below = {k, v};
                }
                if (!side && checks.sides && !(v[0] > 0.0 && v[1] > 0.0)) {
                    side = {k, v};
                }
            }
        }
    }
    const auto placed = [&](py::ssize_t k, const std::string& text) {
        return shape.empty() ? text : tr(place, {indexText(k, shape), text}).text();
    };
    // Two levels up: the package's function, then its caller.
    constexpr int kCallersLevel = 2;
    if (side) {
        const auto& [k, v] = *side;
        warn(nonPositiveSideWarning, placed(k, sideText(v[0], v[1])), kCallersLevel);
    }
    for (const Found& band : {below, above}) {
        if (band) {
            const auto& [k, v] = *band;
            warn(guideBandWarning, placed(k, outsideBandText(v[0], v[1], v[2])), kCallersLevel);
        }
    }
}

// The one shape of arrays that were broadcast together.
template <std::size_t N>
std::vector<py::ssize_t> commonShape(const std::array<py::array_t<double>, N>& inputs) {
    const std::vector<py::ssize_t> shape(inputs[0].shape(), inputs[0].shape() + inputs[0].ndim());
    for (const auto& input : inputs) {
        if (std::vector<py::ssize_t>(input.shape(), input.shape() + input.ndim()) != shape) {
            throw py::value_error(tr("the arrays must have one shape").text());
        }
    }
    return shape;
}

// design_many after broadcasting: four float64 arrays of one shape in, one array a result out,
// each allocated once before the loop, which runs without the GIL.
py::dict designArrays(py::array_t<double> a, py::array_t<double> b, py::array_t<double> freq,
                      py::array_t<double> gain, bool withTexts) {
    const ProcessLanguage language;
    const std::array<py::array_t<double>, kHornInputCount> inputs{a, b, freq, gain};
    const std::vector<py::ssize_t> shape = commonShape(inputs);

    py::dict result;
    py::dict texts;
    Outputs out;
    for (std::size_t r = 0; r < kHornResultCount; ++r) {
        const std::string name(kResultColumns[r].name);
        py::array_t<double> values(shape);
        out.values[r] = values.mutable_data();
        // A result whose name is no Python name is there under its attribute's name too, the
        // same array: r["ratio"] as d.ratio.
        const std::string attribute = attributeName(kResultColumns[r]);
        result[py::str(name)] = values;
        if (attribute != name) {
            result[py::str(attribute)] = values;
        }
        if (withTexts) {
            py::array column(py::dtype("U" + std::to_string(kTextWidth)), shape);
            out.texts[r] = static_cast<char32_t*>(column.mutable_data());
            texts[py::str(name)] = column;
            if (attribute != name) {
                texts[py::str(attribute)] = column;
            }
        }
    }
    py::array_t<std::int8_t> resultsDone(shape);
    out.resultsDone = resultsDone.mutable_data();
    result["results_done"] = resultsDone;

    const py::ssize_t count = a.size();
    std::optional<std::size_t> badInput;
    py::ssize_t k = 0;
    {
        py::gil_scoped_release release;
        StridedWalk<kHornInputCount> walk(inputs, shape);
        for (; k < count && !badInput; walk.nextRow()) {
            for (py::ssize_t column = 0; column < walk.rowLength(); ++column, ++k) {
                const HornInputs in = hornInputs(walk.at(column));
                if ((badInput = firstNonFinite(in))) {
                    break;
                }
                storeDesign(designHorn(in), out, k);
            }
        }
    }
    if (badInput) {
        throw py::value_error(tr("%1: the value at %2 is not a finite number",
                                 {inputName(*badInput), indexText(k, shape)})
                                  .text());
    }
    if (withTexts) {
        result["texts"] = texts;
    }
    warnOfArrays({a, b, freq}, {.below = true, .sides = true}, N_("the design at %1: %2"));
    return result;
}

horn::HornShape hornShape(const std::array<double, 7>& v) {
    return {v[0], v[1], v[2], v[3], v[4]};
}

// Walks broadcast arrays of the horn's arguments (and more), stopping at the first horn the
// analysis refuses; then throws ValueError naming its place and why. The GIL is released around
// the loop, so each must touch no Python object.
template <std::size_t N, typename Each>
void forEachHorn(const std::array<py::array_t<double>, N>& inputs, Each each) {
    const std::vector<py::ssize_t> shape = commonShape(inputs);
    const py::ssize_t count = inputs[0].size();
    horn::AnalysisRefusal refusal = horn::AnalysisRefusal::None;
    py::ssize_t k = 0;
    {
        py::gil_scoped_release release;
        StridedWalk<N> walk(inputs, shape);
        for (; k < count && refusal == horn::AnalysisRefusal::None; walk.nextRow()) {
            for (py::ssize_t column = 0; column < walk.rowLength(); ++column, ++k) {
                const std::array<double, N> v = walk.at(column);
                const std::array<double, 7> hornValues{v[0], v[1], v[2], v[3], v[4], v[5], v[6]};
                refusal = horn::checkAnalysis(hornShape(hornValues), v[5], v[6]);
                if (refusal != horn::AnalysisRefusal::None) {
                    break;
                }
                each(v, k);
            }
        }
    }
    if (refusal != horn::AnalysisRefusal::None) {
        throw py::value_error(tr("the horn at %1: %2",
                                 {indexText(k, shape), trShared(horn::refusalText(refusal)).text()})
                                  .text());
    }
}

// analyze after broadcasting: seven float64 arrays of one shape (distance infinite for the far
// field), one array a column out, NaN where a figure is empty.
py::dict analyzeArrays(py::array_t<double> a, py::array_t<double> b, py::array_t<double> A,
                       py::array_t<double> B, py::array_t<double> P, py::array_t<double> freq,
                       py::array_t<double> distance) {
    const ProcessLanguage language;
    const std::array<py::array_t<double>, 7> inputs{a, b, A, B, P, freq, distance};
    const std::vector<py::ssize_t> shape = commonShape(inputs);
    py::dict result;
    py::array_t<double> at(shape);
    result[py::str(std::string(horn::kFrequencyColumn))] = at;
    std::array<double*, horn::kAnalysisColumns.size()> out{};
    for (std::size_t c = 0; c < out.size(); ++c) {
        py::array_t<double> column(shape);
        out[c] = column.mutable_data();
        result[py::str(std::string(horn::kAnalysisColumns[c].name))] = column;
    }
    double* atOut = at.mutable_data();
    forEachHorn(inputs, [&](const std::array<double, 7>& v, py::ssize_t k) {
        const horn::HornAnalysis r = horn::analyzeHorn(hornShape(v), v[5], v[6]).analysis;
        atOut[k] = v[5];
        for (std::size_t c = 0; c < out.size(); ++c) {
            out[c][k] = horn::kAnalysisColumns[c].value(r).value_or(HornDesign::kUnset);
        }
    });
    warnOfArrays({a, b, freq}, {}, N_("the horn at %1: %2"));
    return result;
}

// pattern after broadcasting: the horn's seven arrays and the angles, the two planes in dB out.
py::tuple patternArrays(py::array_t<double> a, py::array_t<double> b, py::array_t<double> A,
                        py::array_t<double> B, py::array_t<double> P, py::array_t<double> freq,
                        py::array_t<double> distance, py::array_t<double> theta) {
    const ProcessLanguage language;
    const std::array<py::array_t<double>, 8> inputs{a, b, A, B, P, freq, distance, theta};
    const std::vector<py::ssize_t> shape = commonShape(inputs);
    py::array_t<double> e(shape);
    py::array_t<double> h(shape);
    double* eOut = e.mutable_data();
    double* hOut = h.mutable_data();
    forEachHorn(inputs, [&](const std::array<double, 8>& v, py::ssize_t k) {
        const std::array<double, 7> hornValues{v[0], v[1], v[2], v[3], v[4], v[5], v[6]};
        const horn::PatternLevels levels =
            horn::HornPatterns(hornShape(hornValues), v[5], v[6]).levelsAt(v[7]);
        eOut[k] = levels.e;
        hOut[k] = levels.h;
    });
    warnOfArrays({a, b, freq}, {}, N_("the horn at %1: %2"));
    return py::make_tuple(e, h);
}

// The columns a job's horn gets after its inputs: A, B and P, then the analysis's at the job's
// frequency, and for a dish its figures.
struct JobColumns {
    std::array<double*, 3> horn{};
    double* at = nullptr;
    std::array<double*, horn::kAnalysisColumns.size()> analysis{};
    std::array<double*, horn::kDishColumns.size()> dish{};
    bool withDish = false;
};

double* newColumn(py::dict& result, std::string_view name, const std::vector<py::ssize_t>& shape) {
    py::array_t<double> column(shape);
    result[py::str(std::string(name))] = column;
    return column.mutable_data();
}

JobColumns jobColumns(py::dict& result, const std::vector<py::ssize_t>& shape, bool withDish) {
    JobColumns out;
    out.withDish = withDish;
    const std::array<std::string_view, 3> names{"A", "B", "P"};
    for (std::size_t c = 0; c < names.size(); ++c) {
        out.horn[c] = newColumn(result, names[c], shape);
    }
    out.at = newColumn(result, horn::kFrequencyColumn, shape);
    for (std::size_t c = 0; c < out.analysis.size(); ++c) {
        out.analysis[c] = newColumn(result, horn::kAnalysisColumns[c].name, shape);
    }
    if (withDish) {
        for (std::size_t c = 0; c < out.dish.size(); ++c) {
            out.dish[c] = newColumn(result, horn::kDishColumns[c].name, shape);
        }
    }
    return out;
}

// The figures of a horn that passed checkAnalysis, at k.
void storeJobHorn(const horn::HornShape& shape, double freq, double fOverD, const JobColumns& out,
                  py::ssize_t k) {
    out.horn[0][k] = shape.A;
    out.horn[1][k] = shape.B;
    out.horn[2][k] = shape.flare;
    out.at[k] = freq;
    const horn::HornAnalysis r = horn::analyzeHorn(shape, freq, kFarField).analysis;
    for (std::size_t c = 0; c < out.analysis.size(); ++c) {
        out.analysis[c][k] = horn::kAnalysisColumns[c].value(r).value_or(HornDesign::kUnset);
    }
    if (out.withDish) {
        const horn::DishFigures figures = horn::dishFigures(shape, freq, fOverD).figures;
        for (std::size_t c = 0; c < out.dish.size(); ++c) {
            out.dish[c][k] = figures.*horn::kDishColumns[c].value;
        }
    }
}

// Walks the broadcast arrays of a job, sizing each element's horn with job(values, k), which
// gives the refusal's text or nothing; stops at the first refusal and throws ValueError naming
// its place and why. The GIL is released around the loop.
template <std::size_t N, typename Job>
void forEachJob(const std::array<py::array_t<double>, N>& inputs, Job job) {
    const std::vector<py::ssize_t> shape = commonShape(inputs);
    const py::ssize_t count = inputs[0].size();
    std::string refusal;
    py::ssize_t k = 0;
    {
        py::gil_scoped_release release;
        StridedWalk<N> walk(inputs, shape);
        for (; k < count && refusal.empty(); walk.nextRow()) {
            for (py::ssize_t column = 0; column < walk.rowLength(); ++column, ++k) {
                refusal = job(walk.at(column), k);
                if (!refusal.empty()) {
                    break;
                }
            }
        }
    }
    if (!refusal.empty()) {
        throw py::value_error(tr("the job at %1: %2", {indexText(k, shape), refusal}).text());
    }
}

std::string sized(const horn::JobOutcome& outcome, double freq, double fOverD,
                  const JobColumns& out, py::ssize_t k) {
    if (outcome.refusal == horn::JobRefusal::None) {
        storeJobHorn(outcome.horn, freq, fOverD, out, k);
    }
    return horn::jobRefusalText(outcome, processHornLanguage());
}

// size_exact after broadcasting: a, b, freq, gain and the phase constants s and t.
py::dict exactArrays(py::array_t<double> a, py::array_t<double> b, py::array_t<double> freq,
                     py::array_t<double> gain, py::array_t<double> s, py::array_t<double> t) {
    const ProcessLanguage language;
    const std::array<py::array_t<double>, 6> inputs{a, b, freq, gain, s, t};
    py::dict result;
    const JobColumns out = jobColumns(result, commonShape(inputs), false);
    forEachJob(inputs, [&](const std::array<double, 6>& v, py::ssize_t k) {
        return sized(horn::sizeForGain(v[0], v[1], v[2], v[3], {v[4], v[5]}), v[2], 0.0, out, k);
    });
    warnOfArrays({a, b, freq}, {}, N_("the job at %1: %2"));
    return result;
}

// size_to_beamwidths after broadcasting: the level as a power ratio.
py::dict beamwidthArrays(py::array_t<double> a, py::array_t<double> b, py::array_t<double> freq,
                         py::array_t<double> e, py::array_t<double> h, py::array_t<double> level) {
    const ProcessLanguage language;
    const std::array<py::array_t<double>, 6> inputs{a, b, freq, e, h, level};
    py::dict result;
    const JobColumns out = jobColumns(result, commonShape(inputs), false);
    forEachJob(inputs, [&](const std::array<double, 6>& v, py::ssize_t k) {
        return sized(horn::sizeForBeamwidths(v[0], v[1], v[2], v[3], v[4], v[5]), v[2], 0.0, out,
                     k);
    });
    warnOfArrays({a, b, freq}, {}, N_("the job at %1: %2"));
    return result;
}

// size_dish_feed after broadcasting: the taper as a power ratio, NaN for the best feed.
py::dict dishFeedArrays(py::array_t<double> a, py::array_t<double> b, py::array_t<double> freq,
                        py::array_t<double> fOverD, py::array_t<double> taper) {
    const ProcessLanguage language;
    const std::array<py::array_t<double>, 5> inputs{a, b, freq, fOverD, taper};
    py::dict result;
    const JobColumns out = jobColumns(result, commonShape(inputs), true);
    forEachJob(inputs, [&](const std::array<double, 5>& v, py::ssize_t k) {
        const std::optional<double> level =
            std::isnan(v[4]) ? std::nullopt : std::optional<double>(v[4]);
        return sized(horn::sizeDishFeed(v[0], v[1], v[2], v[3], level), v[2], v[3], out, k);
    });
    warnOfArrays({a, b, freq}, {}, N_("the job at %1: %2"));
    return result;
}

// dish after broadcasting: a horn, a frequency and a focal ratio.
py::dict dishArrays(py::array_t<double> a, py::array_t<double> b, py::array_t<double> A,
                    py::array_t<double> B, py::array_t<double> P, py::array_t<double> freq,
                    py::array_t<double> fOverD) {
    const ProcessLanguage language;
    const std::array<py::array_t<double>, 7> inputs{a, b, A, B, P, freq, fOverD};
    py::dict result;
    const std::vector<py::ssize_t> shape = commonShape(inputs);
    std::array<double*, horn::kDishColumns.size()> out{};
    for (std::size_t c = 0; c < out.size(); ++c) {
        out[c] = newColumn(result, horn::kDishColumns[c].name, shape);
    }
    forEachJob(inputs, [&](const std::array<double, 7>& v, py::ssize_t k) {
        const horn::HornShape horn{v[0], v[1], v[2], v[3], v[4]};
        if (const horn::AnalysisRefusal refusal = horn::checkAnalysis(horn, v[5], kFarField);
            refusal != horn::AnalysisRefusal::None) {
            return trShared(horn::refusalText(refusal)).text();
        }
        const horn::DishResult dish = horn::dishFigures(horn, v[5], v[6]);
        for (std::size_t c = 0; c < out.size(); ++c) {
            out[c][k] = dish.figures.*horn::kDishColumns[c].value;
        }
        return horn::jobRefusalText(dish.refusal, dish.reach, processHornLanguage());
    });
    warnOfArrays({a, b, freq}, {}, N_("the horn at %1: %2"));
    return result;
}

// The horn a design gives, (A, B, P), with the flare length "L" or "corrected".
py::tuple designHornShape(const Design& d, const std::string& length) {
    const ProcessLanguage language;
    const horn::FlareLength flare =
        named(horn::flareLengthNamed, length, "length", "'L' or 'corrected'");
    const horn::GeometryResult geometry =
        horn::hornGeometry(d.inputs, d.horn, flare, 1.0, processHornLanguage());
    if (!geometry.geometry) {
        throw py::value_error(geometry.refusalText);
    }
    return py::make_tuple(geometry.geometry->A, geometry.geometry->B,
                          geometry.geometry->flareLength);
}

} // namespace
} // namespace varnoke::python

PYBIND11_MODULE(_core, module) {
    using namespace varnoke;
    using namespace varnoke::python;

    module.doc() = "The Varnoke calculation core: the window's designs and digits.";
    module.def(
        "_message",
        [](const std::string& english, const std::vector<std::string>& arguments) {
            const ProcessLanguage language;
            std::string text = trShared(english).text();
            for (std::size_t i = arguments.size(); i-- > 0;) {
                const std::string placeholder = "%" + std::to_string(i + 1);
                for (std::size_t at = text.find(placeholder); at != std::string::npos;
                     at = text.find(placeholder, at + arguments[i].size())) {
                    text.replace(at, placeholder.size(), arguments[i]);
                }
            }
            return text;
        },
        py::arg("english"), py::arg("arguments"),
        "A message of the package in the process's language, %1, %2, ... replaced by the "
        "arguments.");
    guideBandWarning = PyErr_NewExceptionWithDoc(
        "varnoke.GuideBandWarning",
        "A frequency outside the band in which the waveguide carries the TE10 mode alone: "
        "below its cut-off c/(2a), where no wave travels down it, or above the next mode's, "
        "TE20's c/a or, where b > a/2, TE01's c/(2b). The results are computed all the same.",
        PyExc_UserWarning, nullptr);
    nonPositiveSideWarning = PyErr_NewExceptionWithDoc(
        "varnoke.NonPositiveSideWarning",
        "A waveguide side of zero or less: the results are the window's, but no horn is built "
        "from them.",
        PyExc_UserWarning, nullptr);
    if (guideBandWarning == nullptr || nonPositiveSideWarning == nullptr) {
        throw py::error_already_set();
    }
    module.attr("GuideBandWarning") = py::handle(guideBandWarning);
    module.attr("NonPositiveSideWarning") = py::handle(nonPositiveSideWarning);
    module.attr("__version__") = VARNOKE_VERSION;
    module.attr("TEXT_WIDTH") = kTextWidth;
    py::tuple inputNames(kHornInputCount);
    for (std::size_t i = 0; i < kHornInputCount; ++i) {
        inputNames[i] = py::str(inputName(i));
    }
    module.attr("_INPUT_NAMES") = inputNames;

    py::class_<Design> designClass(module, "Design",
                                   "One horn design: the results computed, their texts as the "
                                   "window writes them, and why the calculation stopped.");
    for (std::size_t r = 0; r < kHornResultCount; ++r) {
        const ResultColumn& column = kResultColumns[r];
        const std::string doc = "The result " + std::string(column.name) +
                                (column.unit.empty() ? "" : " in " + std::string(column.unit)) +
                                ", or None when the calculation stopped before it.";
        designClass.def_property_readonly(
            attributeName(column).c_str(), [r](const Design& d) { return d.value(r); },
            doc.c_str());
    }
    designClass
        .def_property_readonly(
            "results_done", [](const Design& d) { return d.horn.resultsDone; },
            "How many results were computed, 0 to 7, in the order A, B, RH, RE, L, RH/RE, "
            "L_corrected.")
        .def_property_readonly("texts", &Design::texts,
                               "The texts the window writes for the computed results, by "
                               "result name (\"A\", ..., \"RH/RE\", \"L_corrected\").")
        .def_property_readonly("stop", &Design::stop,
                               "None, or the code varnoke-calc gives the reason the "
                               "calculation stopped (\"zero_frequency\", ...).")
        .def_property_readonly("message", &Design::message,
                               "None, or the window's message for the reason it stopped.")
        .def("horn", &designHornShape, py::arg("length") = "L",
             "The horn this design gives, (A, B, P) in mm: the aperture and the flare's axial "
             "length, L or with length=\"corrected\" L_corrected. Raises ValueError with "
             "varnoke-calc's text for a design that stopped or makes no horn.")
        .def("__repr__", &Design::repr);

    module.def("design", &design, py::arg("a") = py::none(), py::arg("b") = py::none(),
               py::arg("freq") = py::none(), py::arg("gain") = py::none(), py::kw_only(),
               py::arg("waveguide") = py::none(),
               "Sizes one horn from the waveguide sides a and b (mm), the frequency freq (GHz) "
               "and the gain (a power ratio). Each input is a number or a text, read as "
               "varnoke-calc reads it; waveguide=\"WR-90\" (or R100, BJ100) gives a and b "
               "instead. Raises ValueError naming the input that is not a (finite) number or "
               "the unknown waveguide with the nearest known ones, TypeError for an argument "
               "of another type or a missing one.");
    module.def("_export", &exportDesign, py::arg("design"), py::arg("kind"), py::arg("wall"),
               py::arg("length"), py::arg("page"), py::arg("lang"), py::arg("tabs"),
               "export's file as bytes.");
    module.def("format_number", &formatOne, py::arg("value"),
               "The window's text for a finite value: at most fifteen significant digits, "
               "plain where it fits, otherwise with an exponent (\"1.5E-20\").");
    module.def("gain_from_db", &gainFromDb, py::arg("db"),
               "The gain, as a power ratio, for a level in decibels: the double nearest to "
               "10^(db/10) for the decimal db, the gain varnoke-calc --gain-db uses. A text is "
               "read as varnoke-calc reads it; a float stands for its shortest digits (0.1 for "
               "0.1). ValueError for what is not a number and for a gain beyond the double "
               "range.");
    module.def("_analyze_arrays", &analyzeArrays, py::arg("a"), py::arg("b"), py::arg("A"),
               py::arg("B"), py::arg("P"), py::arg("freq"), py::arg("distance"),
               "analyze's loop over seven broadcast float64 arrays of one shape.");
    module.def("_pattern_arrays", &patternArrays, py::arg("a"), py::arg("b"), py::arg("A"),
               py::arg("B"), py::arg("P"), py::arg("freq"), py::arg("distance"), py::arg("theta"),
               "pattern's loop over eight broadcast float64 arrays.");
    module.def("_exact_arrays", &exactArrays, py::arg("a"), py::arg("b"), py::arg("freq"),
               py::arg("gain"), py::arg("s"), py::arg("t"),
               "size_exact's loop over six broadcast float64 arrays of one shape.");
    module.def("_beamwidth_arrays", &beamwidthArrays, py::arg("a"), py::arg("b"), py::arg("freq"),
               py::arg("e"), py::arg("h"), py::arg("level"),
               "size_to_beamwidths's loop; level a power ratio.");
    module.def("_dish_feed_arrays", &dishFeedArrays, py::arg("a"), py::arg("b"), py::arg("freq"),
               py::arg("f_over_d"), py::arg("taper"),
               "size_dish_feed's loop; taper a power ratio, NaN for the best feed.");
    module.def("_dish_arrays", &dishArrays, py::arg("a"), py::arg("b"), py::arg("A"), py::arg("B"),
               py::arg("P"), py::arg("freq"), py::arg("f_over_d"), "dish's loop.");
    module.attr("_OPTIMUM_PHASE") =
        py::make_tuple(horn::optimumPhaseConstants().s, horn::optimumPhaseConstants().t);
    module.attr("_HALF_POWER_DB") = horn::kHalfPowerLevelDb;
    module.def("_design_arrays", &designArrays, py::arg("a"), py::arg("b"), py::arg("freq"),
               py::arg("gain"), py::arg("texts"),
               "design_many's loop over four broadcast float64 arrays of one shape.");
}
