#include "cli/terminal_charset.h"

#include <cerrno>
#include <iconv.h>
#include <string>

namespace varnoke::cli {
namespace {

class Gb18030Sink final : public tables::ByteSink {
public:
    Gb18030Sink(tables::ByteSink& sink, iconv_t converter)
        : m_sink(sink)
        , m_converter(converter) {}
    ~Gb18030Sink() override { iconv_close(m_converter); }
    Gb18030Sink(const Gb18030Sink&) = delete;
    Gb18030Sink& operator=(const Gb18030Sink&) = delete;

    void write(std::string_view bytes) override {
        m_pending.append(bytes);
        // A UTF-8 character becomes at most four GB18030 bytes.
        std::string converted(4 * m_pending.size() + 4, '\0');
        char* in = m_pending.data();
        std::size_t inLeft = m_pending.size();
        char* out = converted.data();
        std::size_t outLeft = converted.size();
        while (inLeft > 0) {
            if (iconv(m_converter, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1)) {
                break;
            }
            if (errno == EINVAL) {
                break; // the rest of a character comes with the next write
            }
            // Not UTF-8, or nothing GB18030 has (it has every Unicode character): as it is.
            *out++ = *in++;
            --inLeft;
            --outLeft;
        }
        converted.resize(static_cast<std::size_t>(out - converted.data()));
        m_pending.erase(0, m_pending.size() - inLeft);
        m_sink.write(converted);
    }

private:
    tables::ByteSink& m_sink;
    iconv_t m_converter;
    std::string m_pending;
};

} // namespace

std::unique_ptr<tables::ByteSink> makeGb18030Sink(tables::ByteSink& sink) {
    const iconv_t converter = iconv_open("GB18030", "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return nullptr;
    }
    return std::make_unique<Gb18030Sink>(sink, converter);
}

} // namespace varnoke::cli
