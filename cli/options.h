#pragma once

#include "i18n/messages.h"
#include "tables/design_writer.h"
#include "tables/text_decoding.h"

#include <array>
#include <cstddef>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace varnoke::cli {

using tables::InputEncoding;
using tables::OutputFormat;

// The command line, read but not yet checked against the inputs it names.
struct Options {
    std::optional<std::string> a;
    std::optional<std::string> b;
    std::optional<std::string> freq;
    std::optional<std::string> gain;
    std::optional<std::string> gainDb;
    std::optional<std::string> input;
    OutputFormat format = OutputFormat::Text;
    InputEncoding encoding = InputEncoding::Auto;
    // CSV output: the field delimiter given, and whether to start with a byte-order mark.
    std::optional<char> delimiter;
    bool bom = false;
    // Writing one design's horn to a file instead of its numbers.
    std::optional<std::string> exportKind;
    std::optional<std::string> output;
    std::optional<std::string> wall;
    std::optional<std::string> length;
    std::optional<std::string> page;
    std::optional<std::string> lang;
    std::optional<std::string> tabs;
    // The waveguide whose inside sides stand for --a and --b.
    std::optional<std::string> waveguide;
    // What a horn does: the sized one (--analyze) or a given one (--aperture A,B --flare P).
    bool analyze = false;
    std::optional<std::string> aperture;
    std::optional<std::string> flare;
    std::optional<std::string> at;
    std::optional<std::string> distance;
    bool pattern = false;
    std::optional<std::string> step;
    // A horn sized for a job rather than by the window's rule: the exact gain (--exact, with
    // --phase S,T), beamwidths (--beamwidth E,H with --level DB) or a dish's feed (--dish F/D
    // with --taper DB|best). --dish beside --analyze or --aperture adds the dish's figures to the
    // analysis instead.
    bool exact = false;
    std::optional<std::string> phase;
    std::optional<std::string> beamwidth;
    std::optional<std::string> level;
    std::optional<std::string> dish;
    std::optional<std::string> taper;
    bool locale = false;
    // No notes on standard error, only the errors.
    bool quiet = false;
    bool help = false;
    bool version = false;
    // The names of the options given, without their dashes: some have a default that looks
    // the same as the value given.
    std::set<std::string, std::less<>> given;
    bool isGiven(std::string_view name) const { return given.find(name) != given.end(); }
};

// A command line that cannot be run; the text says what to change.
class UsageError : public ProgramError {
public:
    using ProgramError::ProgramError;
};

// A well-formed command line asking for what cannot be made (a horn past the analysis's
// limits, say): one line, status 1, and no pointer to --help, which would not help.
class Refusal : public ProgramError {
public:
    using ProgramError::ProgramError;
};

// What a command line asks for: the results of designs (a sweep, or a batch with --input), one
// design's horn written to a file, the analysis of sized horns, or of the horn --aperture gives,
// or horns sized for a job (and with --export the one horn's file).
enum class Command { Designs, Export, Analysis, GivenHorn, Job };

// Whether --dish asks for a dish's feed (a job), rather than a dish's figures beside the
// analysis of another horn.
bool dishIsJob(const Options& options);

// The command the options given ask for.
Command commandOf(const Options& options);

// Reads GNU-style options: "--name VALUE", "--name=VALUE", flags "--name", and "-h". Throws
// UsageError for an unknown or repeated option, a missing value or an argument that is no
// option. Does not check which options go together (see checkOptions).
Options parseOptions(const std::vector<std::string>& arguments);

// Throws UsageError, naming the option, for a command line whose options do not go together:
// an option the command does not use (which a user who gives it expects to do something), one
// that needs another, or inputs missing or given twice over. Every command is checked against
// the one table of options in options.cpp, where each option's row holds its rules.
void checkOptions(const Options& options);

} // namespace varnoke::cli
