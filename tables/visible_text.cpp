#include "tables/visible_text.h"

namespace varnoke::tables {

std::string shownQuoted(std::string_view text) {
    constexpr std::size_t kMostShown = 60;
    std::size_t shown = std::min(text.size(), kMostShown);
    while (shown < text.size() && shown > 0 && isContinuationByte(text[shown])) {
        --shown;
    }
    return "'" + std::string(text.substr(0, shown)) + (shown < text.size() ? "...'" : "'");
}

void writeMessage(BufferedSink& err, std::string_view program, const Message& message) {
    err.append(program);
    err.append(": ");
    // Escaped into a line of its own first: the sink's appends may move its buffer.
    StringOut line;
    appendVisible(line, message.text(), false);
    err.append(line.text);
    err.append('\n');
}

} // namespace varnoke::tables
