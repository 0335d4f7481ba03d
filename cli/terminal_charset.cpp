#include "cli/terminal_charset.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <string>

namespace varnoke::cli {
namespace {

bool isGbCharset(std::string name) {
    std::string folded;
    for (const char c : name) {
        if (c != '-' && c != '_') {
            folded.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        }
    }
    return folded == "gb18030" || folded == "gbk" || folded == "gb2312" || folded == "euccn" ||
           folded == "cp936";
}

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

bool terminalReadsGb18030() {
    // The locale's own character set where the C library has the locale.
    if (const locale_t user = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
        user != static_cast<locale_t>(0)) {
        const bool gb = isGbCharset(nl_langinfo_l(CODESET, user));
        freelocale(user);
        return gb;
    }
    // Otherwise the one its name gives, glibc's for a name without one (zh_CN is GB2312).
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr || *value == '\0') {
            continue;
        }
        const std::string name = value;
        const std::size_t dot = name.find('.');
        if (dot == std::string::npos) {
            const std::string territory = name.substr(0, name.find('@'));
            return territory == "zh_CN" || territory == "zh_SG";
        }
        return isGbCharset(name.substr(dot + 1, name.find('@', dot) - dot - 1));
    }
    return false;
}

std::unique_ptr<tables::ByteSink> makeGb18030Sink(tables::ByteSink& sink) {
    const iconv_t converter = iconv_open("GB18030", "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return nullptr;
    }
    return std::make_unique<Gb18030Sink>(sink, converter);
}

} // namespace varnoke::cli
