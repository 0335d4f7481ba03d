// GB18030 through the C library's iconv (glibc, musl and macOS all convert it).
#include "tables/text_decoding.h"

#include <cerrno>
#include <iconv.h>

namespace varnoke::tables {
namespace {

class IconvDecoder final : public Gb18030Decoder {
public:
    explicit IconvDecoder(iconv_t converter)
        : m_converter(converter) {}
    ~IconvDecoder() override { iconv_close(m_converter); }
    IconvDecoder(const IconvDecoder&) = delete;
    IconvDecoder& operator=(const IconvDecoder&) = delete;

    Progress decode(std::string_view bytes, std::string& out) override {
        // Every GB18030 character becomes at most four UTF-8 bytes, in at least one byte.
        const std::size_t start = out.size();
        out.resize(start + 4 * bytes.size() + 4);
        char* in = const_cast<char*>(bytes.data()); // iconv's interface; it does not write
        std::size_t inLeft = bytes.size();
        char* to = out.data() + start;
        std::size_t toLeft = out.size() - start;
        const std::size_t done = iconv(m_converter, &in, &inLeft, &to, &toLeft);
        const bool invalid = done == static_cast<std::size_t>(-1) && errno == EILSEQ;
        out.resize(static_cast<std::size_t>(to - out.data()));
        return {bytes.size() - inLeft, invalid};
    }

private:
    iconv_t m_converter;
};

} // namespace

std::unique_ptr<Gb18030Decoder> makeGb18030Decoder() {
    const iconv_t converter = iconv_open("UTF-8", "GB18030");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        throw IoError(tr("this system's iconv cannot convert GB18030; give --encoding utf-8"));
    }
    return std::make_unique<IconvDecoder>(converter);
}

} // namespace varnoke::tables
