#pragma once

#include <string>
#include <string_view>

namespace varnoke {

// The eleven text fields of the window, under their control names.
enum class FieldId {
    Text1 = 1, // a (mm)
    Text2,     // b (mm)
    Text3,     // freq (GHz)
    Text4,     // gain
    Text5,     // A (mm)
    Text6,     // B (mm)
    Text7,     // L before correction (mm)
    Text8,     // RH (mm)
    Text9,     // RE (mm)
    Text10,    // RH/RE
    Text11,    // corrected L (mm)
};

enum class MessageIcon {
    Exclamation,
    Information,
};

// What the Calculate command needs from a window. Texts are UTF-8.
class DesignView {
public:
    virtual ~DesignView() = default;

    virtual std::string fieldText(FieldId field) const = 0;
    virtual void setFieldText(FieldId field, std::string_view text) = 0;
    // Shows a modal box with a single OK button and returns once the user has dismissed it.
    virtual void showMessage(std::string_view prompt, std::string_view title, MessageIcon icon) = 0;
};

} // namespace varnoke
