// varnoke-calc: the horn dimensioning of the Varnoke window from the command line.
#include "cli/program.h"
#include "i18n/message_language.h"
#include "i18n/system_reason.h"
#include "tables/system_locale.h"
#include "tables/utf8_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#ifdef _WIN32
#include "tables/windows_text.h"

#include <fcntl.h>
#include <io.h>
#else
#include "cli/terminal_charset.h"
#endif

namespace {

using varnoke::N_;
using varnoke::tr;
using varnoke::tables::IoError;

std::string reason(int error) {
    return varnoke::systemReason(error);
}

// What a message calls a stream: a file's path, quoted, or the name of a standard stream,
// translated as the message is written, since the streams are opened before the message
// language is chosen. Each has its message, since Chinese spaces a quoted path from the words
// around it and a stream's name not.
class StreamName {
public:
    explicit StreamName(std::string path)
        : m_path(std::move(path)) {}
    explicit StreamName(varnoke::MessageId standardStream)
        : m_standard(standardStream) {}
    varnoke::Message cannotRead(const std::string& why) const {
        return m_standard ? tr("cannot read %1: %2", {tr(*m_standard).text(), why})
                          : tr("cannot read '%1': %2", {m_path, why});
    }
    varnoke::Message cannotWrite(const std::string& why) const {
        return m_standard ? tr("cannot write %1: %2", {tr(*m_standard).text(), why})
                          : tr("cannot write '%1': %2", {m_path, why});
    }

private:
    std::string m_path;
    std::optional<varnoke::MessageId> m_standard;
};

class FileSource final : public varnoke::tables::ByteSource {
public:
    FileSource(std::FILE* file, StreamName name, bool owned)
        : m_file(file)
        , m_name(std::move(name))
        , m_owned(owned) {}
    ~FileSource() override {
        if (m_owned) {
            std::fclose(m_file);
        }
    }
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    std::size_t read(char* buffer, std::size_t size) override {
        const std::size_t got = std::fread(buffer, 1, size, m_file);
        if (got == 0 && std::ferror(m_file)) {
            throw IoError(m_name.cannotRead(reason(errno)));
        }
        return got;
    }

private:
    std::FILE* m_file;
    StreamName m_name;
    bool m_owned;
};

class FileSink final : public varnoke::tables::ByteSink {
public:
    FileSink(std::FILE* file, StreamName name)
        : m_file(file)
        , m_name(std::move(name))
#ifdef _WIN32
        , m_writer(file)
#endif
    {
    }

    void write(std::string_view bytes) override {
#ifdef _WIN32
        // A console shows the UTF-16 it is given whatever its code page (936 in China).
        const bool written = m_writer.write(bytes);
#else
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), m_file) == bytes.size() &&
                             std::fflush(m_file) == 0;
#endif
        if (!written) {
            throw IoError(m_name.cannotWrite(reason(errno)));
        }
    }

private:
    std::FILE* m_file;
    StreamName m_name;
#ifdef _WIN32
    varnoke::tables::windows::StandardStreamWriter m_writer;
#endif
};

// Writes to one sink or another, chosen after the writers that use it were made.
class SwitchedSink final : public varnoke::tables::ByteSink {
public:
    explicit SwitchedSink(varnoke::tables::ByteSink& target)
        : m_target(&target) {}
    void to(varnoke::tables::ByteSink& target) { m_target = &target; }
    void write(std::string_view bytes) override { m_target->write(bytes); }

private:
    varnoke::tables::ByteSink* m_target;
};

class SystemEnvironment final : public varnoke::cli::Environment {
public:
    SystemEnvironment()
        : m_in(stdin, StreamName(N_("standard input")), false)
        , m_out(stdout, StreamName(N_("standard output")))
        , m_err(stderr, StreamName(N_("standard error")))
        , m_outTarget(m_out)
        , m_errTarget(m_err) {
#ifdef _WIN32
        // Bytes in and out as they are: no CRLF translation.
        _setmode(_fileno(stdin), _O_BINARY);
        _setmode(_fileno(stdout), _O_BINARY);
#else
        // Under a GB18030 locale the diagnostics are written in it, and the text output once
        // the options say there is some.
        if (varnoke::terminalReadsGb18030()) {
            m_outGb18030 = varnoke::cli::makeGb18030Sink(m_out);
            m_errGb18030 = varnoke::cli::makeGb18030Sink(m_err);
            if (m_errGb18030) {
                m_errTarget.to(*m_errGb18030);
            }
        }
#endif
    }

    varnoke::tables::ByteSource& standardInput() override {
        return m_in;
    }
    varnoke::tables::ByteSink& standardOutput() override {
        return m_outTarget;
    }
    varnoke::tables::ByteSink& standardError() override {
        return m_errTarget;
    }
    void standardOutputIsText() override {
        if (m_outGb18030) {
            m_outTarget.to(*m_outGb18030);
        }
    }

    std::unique_ptr<varnoke::tables::ByteSource> openFile(const std::string& path) override {
        std::FILE* file = varnoke::tables::openUtf8File(path, "rb");
        if (file == nullptr) {
            throw IoError(tr("cannot read '%1': %2", {path, reason(errno)}));
        }
        return std::make_unique<FileSource>(file, StreamName(path), true);
    }

    varnoke::NumberConventions systemConventions() override {
        return varnoke::tables::systemNumberConventions();
    }

    std::string messageLanguage() override {
        return varnoke::messageLanguage();
    }

private:
    FileSource m_in;
    FileSink m_out;
    FileSink m_err;
    std::unique_ptr<varnoke::tables::ByteSink> m_outGb18030;
    std::unique_ptr<varnoke::tables::ByteSink> m_errGb18030;
    SwitchedSink m_outTarget;
    SwitchedSink m_errTarget;
};

} // namespace

int main(int argc, char* argv[]) {
#ifdef _WIN32
    // The arguments as typed, not as the ANSI code page could hold them.
    (void)argc;
    (void)argv;
    const std::vector<std::string> arguments = varnoke::tables::windows::utf8Arguments();
#else
    const std::vector<std::string> arguments(argv + 1, argv + argc);
#endif
    SystemEnvironment environment;
    return varnoke::cli::runProgram(arguments, environment);
}
