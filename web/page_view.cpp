// The Calculate command for the web page. The page cannot wait inside a call for a <dialog> to
// be dismissed, so its view answers the command from the texts the fields held at the click and
// records what the command does; the page then plays the record back, box by box, in order.

#include "calc/calculate_command.h"
#include "calc/conversions.h"
#include "calc/design_view.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <array>
#include <string>
#include <string_view>
#include <utility>

namespace varnoke {
namespace {

using emscripten::val;

constexpr std::size_t kInputCount = 4;

std::string fieldName(FieldId field) {
    return "Text" + std::to_string(static_cast<int>(field));
}

std::string_view iconName(MessageIcon icon) {
    return icon == MessageIcon::Exclamation ? "exclamation" : "information";
}

class PageView final : public DesignView {
public:
    explicit PageView(std::array<std::string, kInputCount> inputs)
        : m_inputs(std::move(inputs)) {}

    std::string fieldText(FieldId field) const override {
        const auto index = static_cast<std::size_t>(static_cast<int>(field) - 1);
        return index < m_inputs.size() ? m_inputs[index] : std::string();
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
    std::array<std::string, kInputCount> m_inputs;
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

// texts: the four input texts, Text1 to Text4; conventions: an object with the members of
// NumberConventions. Returns the steps: {kind: "write", field, text} and
// {kind: "message", prompt, title, icon}.
val calculate(const val& texts, const val& conventions) {
    std::array<std::string, kInputCount> inputs;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        inputs[i] = texts[i].as<std::string>();
    }
    PageView view(std::move(inputs));
    runCalculation(view, readConventions(conventions));
    return view.steps();
}

} // namespace

EMSCRIPTEN_BINDINGS(varnoke_page) {
    emscripten::function("calculate", &calculate);
}

} // namespace varnoke
