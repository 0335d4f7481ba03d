/*
 * Lets code that talks to a DesignView run in a test without a real view. A test fills the inputs,
 * runs the code, then looks at the field texts or at the log of calls. Reads, writes and messages
 * share one log, so their order relative to each other can be checked too.
 */
#pragma once

#include "calc/design_view.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace varnoke {

// A view that keeps the field texts in a map and records every call in order.
class RecordingView : public DesignView {
public:
    enum class CallKind { Read, Write, Message };

    struct Call {
        CallKind kind;
        // Stays at Text1 for a message, where it means nothing.
        FieldId field = FieldId::Text1; // read or written
        std::string text;               // written text, or the message's prompt
        std::string title;
        MessageIcon icon = MessageIcon::Exclamation;
    };

    std::map<FieldId, std::string> fields;
    // Mutable because fieldText is const and still has to log its read.
    mutable std::vector<Call> calls;

    // Fills the map directly, so preparing a test leaves no Write in the log.
    void setInputs(std::string a, std::string b, std::string freq, std::string gain) {
        fields[FieldId::Text1] = std::move(a);
        fields[FieldId::Text2] = std::move(b);
        fields[FieldId::Text3] = std::move(freq);
        fields[FieldId::Text4] = std::move(gain);
    }

    std::string fieldText(FieldId field) const override {
        calls.push_back({CallKind::Read, field, {}, {}, {}});
        const auto it = fields.find(field);
        // A field that was never set reads as empty text, and looking it up adds no entry to the
        // map.
        return it == fields.end() ? std::string() : it->second;
    }

    void setFieldText(FieldId field, std::string_view text) override {
        calls.push_back({CallKind::Write, field, std::string(text), {}, {}});
        fields[field] = std::string(text);
    }

    void showMessage(std::string_view prompt, std::string_view title, MessageIcon icon) override {
        calls.push_back(
            {CallKind::Message, FieldId::Text1, std::string(prompt), std::string(title), icon});
    }

    std::vector<Call> callsOf(CallKind kind) const {
        std::vector<Call> result;
        for (const Call& call : calls) {
            if (call.kind == kind) {
                result.push_back(call);
            }
        }
        return result;
    }
};

} // namespace varnoke
