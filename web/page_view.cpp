// The Calculate command for the web page. The page cannot wait inside a call for a <dialog> to
// be dismissed, so its view answers the command from the texts the fields held at the click and
// records what the command does; the page then plays the record back, box by box, in order.
// Beside it, what the page's 导出 section needs from the horn library: the standard waveguides
// and the files, the same bytes varnoke-calc --export writes.

#include "calc/calculate_command.h"
#include "calc/conversions.h"
#include "calc/design_view.h"
#include "calc/dimensioning.h"
#include "calc/result_names.h"
#include "horn/export.h"
#include "horn/waveguides.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace varnoke {
namespace {

using emscripten::val;

std::string fieldName(FieldId field) {
    return "Text" + std::to_string(static_cast<int>(field));
}

std::string_view iconName(MessageIcon icon) {
    return icon == MessageIcon::Exclamation ? "exclamation" : "information";
}

class PageView final : public DesignView {
public:
    explicit PageView(std::array<std::string, kHornInputCount> inputs)
        : m_inputs(std::move(inputs)) {}

    std::string fieldText(FieldId field) const override {
        for (std::size_t i = 0; i < kHornInputCount; ++i) {
            if (kInputColumns[i].field == field) {
                return m_inputs[i];
            }
        }
        return {};
    }

    void setFieldText(FieldId field, std::string_view text) override {
        val step = val::object();
        step.set("kind", "write");
        step.set("field", fieldName(field));
        step.set("text", std::string(text));
        m_steps.call<void>("push", step);
    }

    void showMessage(std::string_view prompt, std::string_view title, MessageIcon icon) override {
        val step = val::object();
        step.set("kind", "message");
        step.set("prompt", std::string(prompt));
        step.set("title", std::string(title));
        step.set("icon", std::string(iconName(icon)));
        m_steps.call<void>("push", step);
    }

    val steps() const { return m_steps; }

private:
    std::array<std::string, kHornInputCount> m_inputs;
    val m_steps = val::array();
};

NumberConventions readConventions(const val& given) {
    NumberConventions conventions;
    conventions.decimalSeparator = given["decimalSeparator"].as<std::string>();
    conventions.groupSeparator = given["groupSeparator"].as<std::string>();
    conventions.zeroDigit = given["zeroDigit"].as<std::string>();
    conventions.primaryGroupSize = given["primaryGroupSize"].as<int>();
    conventions.secondaryGroupSize = given["secondaryGroupSize"].as<int>();
    return conventions;
}

// texts: the input texts in kInputColumns' order; conventions: an object with the members of
// NumberConventions. Returns the steps: {kind: "write", field, text} and
// {kind: "message", prompt, title, icon}.
val calculate(const val& texts, const val& conventions) {
    std::array<std::string, kHornInputCount> inputs;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        inputs[i] = texts[i].as<std::string>();
    }
    PageView view(std::move(inputs));
    runCalculation(view, readConventions(conventions));
    return view.steps();
}

// The four inputs as the Calculate command reads them, or nothing where one is no number.
std::optional<HornInputs> readInputs(const val& texts, const NumberConventions& conventions) {
    std::array<double, kHornInputCount> values{};
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::optional<double> value =
            readNumericText(texts[i].as<std::string>(), conventions);
        if (!value) {
            return std::nullopt;
        }
        values[i] = *value;
    }
    return hornInputs(values);
}

// Whether the Calculate command reaches all seven results for these texts: only then does the
// page offer the files.
bool designComplete(const val& texts, const val& conventions) {
    const std::optional<HornInputs> inputs = readInputs(texts, readConventions(conventions));
    return inputs && designHorn(*inputs).resultsDone == kHornResultCount;
}

// The standard waveguides, largest first: {eia, iec, bj, a, b, low, high}, the numbers written
// in the browser's conventions as the fields show them.
val waveguideList(const val& conventions) {
    const NumberConventions given = readConventions(conventions);
    val list = val::array();
    for (const horn::Waveguide& guide : horn::waveguides()) {
        val entry = val::object();
        entry.set("eia", std::string(guide.eia));
        entry.set("iec", std::string(guide.iec));
        entry.set("bj", std::string(guide.bj));
        entry.set("a", formatNumber(guide.a, given));
        entry.set("b", formatNumber(guide.b, given));
        entry.set("low", formatNumber(guide.lowGHz, given));
        entry.set("high", formatNumber(guide.highGHz, given));
        list.call<void>("push", entry);
    }
    return list;
}

template <typename Value>
Value chosen(std::optional<Value> (*lookup)(std::string_view), const val& choices,
             const char* name) {
    const std::optional<Value> value = lookup(choices[name].as<std::string>());
    if (!value) {
        throw std::invalid_argument(std::string("no such ") + name);
    }
    return *value;
}

// The file for the design of the four texts. choices: {kind, length, page, wall, tabs}, the
// names varnoke-calc's options take and the wall's and tabs' texts as typed. Returns {bytes}, a
// Uint8Array; {invalid: "wall" or "tabs"} for a text that is no thickness or width; or
// {refusal}, the text of why the design has no horn that can be built. The template's labels
// are Chinese, as the page is.
val exportFile(const val& texts, const val& conventions, const val& choices) {
    const NumberConventions given = readConventions(conventions);
    val answer = val::object();
    const std::optional<double> wall = readNumericText(choices["wall"].as<std::string>(), given);
    if (!wall || !horn::isWallThickness(*wall)) {
        answer.set("invalid", "wall");
        return answer;
    }
    const std::optional<double> tabs = readNumericText(choices["tabs"].as<std::string>(), given);
    if (!tabs || !horn::isTabWidth(*tabs)) {
        answer.set("invalid", "tabs");
        return answer;
    }
    const std::optional<HornInputs> inputs = readInputs(texts, given);
    const HornDesign design = inputs ? designHorn(*inputs) : HornDesign{};
    const horn::GeometryResult geometry = horn::hornGeometry(
        inputs.value_or(HornInputs{}), design, chosen(horn::flareLengthNamed, choices, "length"),
        *wall, horn::Language::Chinese);
    if (!geometry.geometry) {
        answer.set("refusal", geometry.refusalText);
        return answer;
    }
    const std::string bytes =
        horn::exportBytes(chosen(horn::exportKindNamed, choices, "kind"), *geometry.geometry,
                          {.page = chosen(horn::pageNamed, choices, "page"),
                           .language = horn::Language::Chinese,
                           .tabs = *tabs});
    // The view lives in the module's memory; the new array is the page's own copy.
    answer.set("bytes",
               val::global("Uint8Array")
                   .new_(emscripten::typed_memory_view(
                       bytes.size(), reinterpret_cast<const unsigned char*>(bytes.data()))));
    return answer;
}

// The inputs and the results as the core's tables list them: {name, unit, field}, field being
// the id of the page's element, which is the window's control name.
template <typename Column, std::size_t N> val columnList(const std::array<Column, N>& columns) {
    val list = val::array();
    for (const Column& column : columns) {
        val entry = val::object();
        entry.set("name", std::string(column.name));
        entry.set("unit", std::string(column.unit));
        entry.set("field", fieldName(column.field));
        list.call<void>("push", entry);
    }
    return list;
}

val inputFields() {
    return columnList(kInputColumns);
}

val resultFields() {
    return columnList(kResultColumns);
}

} // namespace

EMSCRIPTEN_BINDINGS(varnoke_page) {
    emscripten::function("inputFields", &inputFields);
    emscripten::function("resultFields", &resultFields);
    emscripten::function("calculate", &calculate);
    emscripten::function("designComplete", &designComplete);
    emscripten::function("waveguideList", &waveguideList);
    emscripten::function("exportFile", &exportFile);
}

} // namespace varnoke
