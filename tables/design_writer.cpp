/*
 * Chooses the concrete writer for the layout's format, so that callers deal with the DesignWriter
 * interface alone; whatever is neither CSV nor JSON gets the text writer.
 */
#include "tables/design_writer.h"

#include "tables/writer_parts.h"

namespace varnoke::tables {

std::unique_ptr<DesignWriter> makeDesignWriter(const OutputLayout& layout, BufferedSink& out) {
    switch (layout.output.format) {
    case OutputFormat::Csv:
        return makeCsvWriter(layout, out);
    case OutputFormat::Json:
        return makeJsonWriter(layout, out);
    case OutputFormat::Text:
        break;
    }
    return makeTextWriter(layout, out);
}

} // namespace varnoke::tables
