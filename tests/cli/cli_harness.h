/*
 * Supplies the fake system that command-line tests run against. A test fills a FakeEnvironment
 * with input text, files by path, a locale or a message language, then calls run, which hands the
 * arguments and the environment itself to runProgram and returns the exit status with both
 * captured streams. Settings stay in place between runs, so a test can change one file or option
 * and compare two results. The free function runWith covers the single run on a fresh environment.
 */
#pragma once

// Runs varnoke-calc in-process against a made-up system: standard input and files from
// strings, standard output and error captured, the locale's conventions given by the test.

#include "cli/program.h"
#include "tables/system_locale.h"
#include "tests/tables/string_io.h"

#include <algorithm>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace varnoke::cli::testing {

using tables::LocaleError;

using tables::testing::StringSink;
using tables::testing::StringSource;

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;

    // Splits at newlines, so a final newline yields no extra empty line: "a\nb\n" gives two lines,
    // and empty output gives none.
    std::vector<std::string> outLines() const {
        std::vector<std::string> lines;
        std::istringstream stream(out);
        for (std::string line; std::getline(stream, line);) {
            lines.push_back(line);
        }
        return lines;
    }
};

class FakeEnvironment final : public Environment {
public:
    std::string input;
    std::map<std::string, std::string> files;
    std::optional<NumberConventions> locale; // nothing: "not installed"
    std::string language;                    // the user's message language, "zh" or "en"
    std::size_t pieceSize = 1 << 16;
    // When set, opening any file throws std::logic_error with this text: a fault of no kind the
    // program expects.
    std::optional<std::string> unexpectedFailure;

    ByteSource& standardInput() override {
        // Each call starts the input again from its beginning and destroys the source handed out
        // before, so a reference kept from an earlier call dangles.
        m_in = std::make_unique<StringSource>(input, pieceSize);
        return *m_in;
    }
    ByteSink& standardOutput() override { return m_out; }
    ByteSink& standardError() override { return m_err; }
    std::unique_ptr<ByteSource> openFile(const std::string& path) override {
        if (unexpectedFailure) {
            throw std::logic_error(*unexpectedFailure);
        }
        const auto it = files.find(path);
        if (it == files.end()) {
            throw IoError(tr("cannot read '%1': %2", {path, "No such file or directory"}));
        }
        return std::make_unique<StringSource>(it->second, pieceSize);
    }
    std::string messageLanguage() override { return language; }
    NumberConventions systemConventions() override {
        if (!locale) {
            throw LocaleError(tr("the system locale (%1=%2) is not one the window knows; name "
                                 "another or run without --locale",
                                 {"LANG", "xx_XX.UTF-8"}));
        }
        return *locale;
    }

    RunResult run(const std::vector<std::string>& arguments) {
        // The sinks outlive a run, so they are emptied first; otherwise a second run on this
        // environment would return the first run's output as well.
        m_out.text.clear();
        m_err.text.clear();
        RunResult result;
        result.status = runProgram(arguments, *this);
        result.out = m_out.text;
        result.err = m_err.text;
        return result;
    }

private:
    std::unique_ptr<StringSource> m_in;
    StringSink m_out;
    StringSink m_err;
};

inline RunResult runWith(const std::vector<std::string>& arguments, std::string input = {}) {
    FakeEnvironment environment;
    environment.input = std::move(input);
    return environment.run(arguments);
}

// The worked example of the window.
inline const std::vector<std::string> kWorkedExample = {"--a",    "22.86", "--b",    "10.16",
                                                        "--freq", "10",    "--gain", "100"};

// Takes the first list by value, so a shared constant such as kWorkedExample stays unchanged when
// a test extends it.
inline std::vector<std::string> withArguments(std::vector<std::string> arguments,
                                              const std::vector<std::string>& more) {
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

} // namespace varnoke::cli::testing
