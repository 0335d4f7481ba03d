/*
 * Picks the writer for an output format: Csv and Json return from the switch, while Text leaves it
 * for the text writer at the end.
 */
#include "cli/design_writer.h"

#include "cli/writer_parts.h"

namespace varnoke::cli {

std::unique_ptr<DesignWriter> makeDesignWriter(OutputFormat format, const OutputLayout& layout,
                                               BufferedSink& out) {
    switch (format) {
    case OutputFormat::Csv:
        return makeCsvWriter(layout, out);
    case OutputFormat::Json:
        return makeJsonWriter(layout, out);
    case OutputFormat::Text:
        break;
    }
    return makeTextWriter(layout, out);
}

} // namespace varnoke::cli
