#pragma once

#include "i18n/messages.h"

#include "tables/io.h"
#include "tables/visible_text.h"

#include "calc/conversions.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace varnoke::cli {

using tables::BufferedSink;
using tables::ByteSink;
using tables::ByteSource;
using tables::IoError;

inline constexpr std::string_view kProgramName = "varnoke-calc";

// Writes one message of the program on standard error, after its name.
inline void writeMessage(BufferedSink& err, const Message& message) {
    tables::writeMessage(err, kProgramName, message);
}

// Exit statuses.
inline constexpr int kExitComplete = 0;   // every design computed all seven results
inline constexpr int kExitUsage = 1;      // nothing computed: a usage error or unreadable input
inline constexpr int kExitNotANumber = 2; // some entry is not a number, or some row is broken
inline constexpr int kExitStopped = 3;    // some design stopped early, none was wrong

// The most designs one run computes; larger sweeps are refused before any is computed.
inline constexpr std::uint64_t kMostDesigns = 10'000'000;

// The number conventions for scripts: the period as the decimal point and no group separator,
// whatever the user's locale.
NumberConventions scriptConventions();

// What the program needs from the system, so that tests can run it in-process.
class Environment {
public:
    virtual ~Environment() = default;
    virtual ByteSource& standardInput() = 0;
    virtual ByteSink& standardOutput() = 0;
    virtual ByteSink& standardError() = 0;
    // Throws IoError saying why the file cannot be opened.
    virtual std::unique_ptr<ByteSource> openFile(const std::string& path) = 0;
    // Throws LocaleError.
    virtual NumberConventions systemConventions() = 0;
    // The language the user reads messages in ("zh", "en", ...; see message_language.h), ""
    // where none is set.
    virtual std::string messageLanguage() { return {}; }
    // Told once the options say that standard output carries text for a person (the help,
    // the version, the text format), which goes in the terminal's characters as standard error
    // does; CSV, JSON and the exports keep their own bytes.
    virtual void standardOutputIsText() {}
};

// Runs varnoke-calc with the arguments after the program's name; returns the exit status.
int runProgram(const std::vector<std::string>& arguments, Environment& environment);

} // namespace varnoke::cli
