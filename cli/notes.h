#pragma once

// What a run says beside its results: a slip the user has likely made (a decimal comma, a
// frequency the guide does not carry, a side of zero or less) or what the program made of an
// input (the encoding it guessed, result columns computed again). A note is one line on
// standard error, "varnoke-calc: note: ...", from the catalogue; each kind is said at most once
// a run, however many rows it concerns. A note never changes a result, the output or the exit
// status, and --quiet keeps every note back.

#include "cli/options.h"
#include "cli/program.h"
#include "i18n/messages.h"

#include "calc/conversions.h"
#include "calc/dimensioning.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace varnoke::cli {

enum class NoteKind {
    DecimalComma,
    BelowCutoff,
    AboveNextMode,
    SideNotPositive,
    GuessedEncoding,
    RecomputedColumns,
};
inline constexpr std::size_t kNoteKinds = 6;

// The notes of one run go to err while this lives (one a thread, as the message language).
class NoteScope {
public:
    NoteScope(BufferedSink& err, bool quiet);
    ~NoteScope();
    NoteScope(const NoteScope&) = delete;
    NoteScope& operator=(const NoteScope&) = delete;

    bool wanted(NoteKind kind) const { return !m_quiet && !m_said[static_cast<std::size_t>(kind)]; }
    void say(NoteKind kind, const Message& message);

private:
    BufferedSink& m_err;
    bool m_quiet;
    std::array<bool, kNoteKinds> m_said{};
    NoteScope* m_previous;
};

// Whether a note of the kind would be written now: not yet said in this run, not --quiet, and
// a run going on. Lets a caller skip the work of finding what the note would say.
bool noteWanted(NoteKind kind);

// Writes the note, unless noteWanted(kind) is false.
void note(NoteKind kind, const Message& message);

// The range in which an option's values plausibly lie, in its unit: where joining the two
// items of a list at a decimal comma gives a value in it, the comma was likely a decimal one.
struct PlausibleRange {
    std::string_view option; // without its dashes
    double low = 0.0;
    double high = 0.0;
};
const PlausibleRange* plausibleRangeOf(std::string_view option);

// The number a list was likely meant as, "22.86" for "22,86": exactly two items, the second
// of one to three digits, that joined at a point read as a number within the range. Nothing
// for any other text.
std::optional<std::string> decimalCommaReading(std::string_view text, const PlausibleRange& range);

// The note for the first input on the command line that reads as a list but looks like one
// number typed with a decimal comma; nothing where commas do not separate lists.
void noteDecimalCommas(const Options& options, const NumberConventions& conventions);

// What a design's inputs do not make: a frequency outside its guide's band, and with sides,
// a side of zero or less. texts are the inputs as given; place is the note's start ("row %1: ",
// "design %1: " for the number, or "" for a lone design).
void noteDesignSlips(const HornInputs& inputs, const std::array<std::string_view, 4>& texts,
                     MessageId place, std::int64_t number, bool sides,
                     const NumberConventions& conventions);

// A frequency an analysis takes, --at's or the design's, above the next mode of the horn's feed
// a × b (one below TE10's cut-off the analysis refuses).
void noteAnalysedFrequency(double a, double b, std::string_view frequencyText, double frequency,
                           const NumberConventions& conventions);

} // namespace varnoke::cli
