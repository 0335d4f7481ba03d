#include "cli/notes.h"

#include "tables/blanks.h"
#include "tables/value_list.h"

#include "horn/guide_band.h"

#include <algorithm>
#include <optional>
#include <string>

namespace varnoke::cli {
namespace {

thread_local NoteScope* activeScope = nullptr;

// The values an option of a design takes, as a person sizing a horn types them: the standard
// guides run from WR-3 (0.864 × 0.432 mm, to 330 GHz) to WR-2300 (584.2 × 292.1 mm, from
// 0.32 GHz), and horns are built for 3 dB to 60 dB. Wide, so that a decimal comma is seldom
// missed; a note that is wrong only costs a line, which --quiet keeps back.
constexpr std::array<PlausibleRange, 9> kPlausibleRanges{{
    {"a", 0.5, 1000.0},     // mm
    {"b", 0.2, 1000.0},     // mm
    {"freq", 0.1, 1000.0},  // GHz
    {"at", 0.1, 1000.0},    // GHz
    {"gain", 2.0, 1e6},     // power ratio
    {"gain-db", 3.0, 60.0}, // dB
    {"dish", 0.1, 5.0},     // f/D, a dish's focal ratio
    {"taper", 1.0, 40.0},   // dB below the axis at the dish's rim
    {"level", 1.0, 40.0},   // dB below the axis, where a beamwidth is measured
}};

// The most digits after a decimal comma: a longer group is more likely a second value.
constexpr std::size_t kMostDecimals = 3;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The separators of a list other than the ASCII comma: ';' and the full-width ， and ；.
bool hasOtherSeparator(std::string_view text) {
    return text.find(';') != std::string_view::npos ||
           text.find("\xEF\xBC\x8C") != std::string_view::npos ||
           text.find("\xEF\xBC\x9B") != std::string_view::npos;
}

} // namespace

NoteScope::NoteScope(BufferedSink& err, bool quiet)
    : m_err(err)
    , m_quiet(quiet)
    , m_previous(activeScope) {
    activeScope = this;
}

NoteScope::~NoteScope() {
    activeScope = m_previous;
}

void NoteScope::say(NoteKind kind, const Message& message) {
    if (!wanted(kind)) {
        return;
    }
    m_said[static_cast<std::size_t>(kind)] = true;
    writeMessage(m_err, tr("note: %1", {message.text()}));
    m_err.flushIfFull();
}

bool noteWanted(NoteKind kind) {
    return activeScope != nullptr && activeScope->wanted(kind);
}

void note(NoteKind kind, const Message& message) {
    if (activeScope != nullptr) {
        activeScope->say(kind, message);
    }
}

const PlausibleRange* plausibleRangeOf(std::string_view option) {
    const auto it = std::find_if(kPlausibleRanges.begin(), kPlausibleRanges.end(),
                                 [&](const PlausibleRange& r) { return r.option == option; });
    return it == kPlausibleRanges.end() ? nullptr : &*it;
}

std::optional<std::string> decimalCommaReading(std::string_view text, const PlausibleRange& range) {
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos || text.find(',', comma + 1) != std::string_view::npos ||
        hasOtherSeparator(text)) {
        return std::nullopt;
    }
    const std::string_view decimals = text.substr(comma + 1);
    if (decimals.empty() || decimals.size() > kMostDecimals ||
        !std::all_of(decimals.begin(), decimals.end(), isDigit)) {
        return std::nullopt;
    }
    std::string joined(text.substr(0, comma));
    joined.push_back('.');
    joined.append(decimals);
    const std::optional<double> value = readNumericText(joined, scriptConventions());
    if (!value || !(*value >= range.low && *value <= range.high)) {
        return std::nullopt;
    }
    return joined;
}

void noteDecimalCommas(const Options& options, const NumberConventions& conventions) {
    if (!noteWanted(NoteKind::DecimalComma) || !tables::commaSeparatesItems(conventions)) {
        return;
    }
    // --aperture's --a and --b are single numbers: a comma there is refused as no number.
    const bool ownHorn = options.aperture.has_value();
    // --dish beside an analysis is one number too.
    const std::array<std::pair<std::string_view, const std::optional<std::string>*>, 9> inputs{{
        {"a", ownHorn ? nullptr : &options.a},
        {"b", ownHorn ? nullptr : &options.b},
        {"freq", &options.freq},
        {"gain", &options.gain},
        {"gain-db", &options.gainDb},
        {"at", &options.at},
        {"dish", dishIsJob(options) ? &options.dish : nullptr},
        {"taper", &options.taper},
        {"level", &options.level},
    }};
    for (const auto& [name, value] : inputs) {
        if (value == nullptr || !value->has_value()) {
            continue;
        }
        const std::string& text = **value;
        if (const std::optional<std::string> meant =
                decimalCommaReading(text, *plausibleRangeOf(name))) {
            const std::size_t comma = text.find(',');
            note(NoteKind::DecimalComma,
                 tr("--%1 %2 is a list of two values, %3 and %4; for %5 write a point, or give "
                    "--locale to read numbers with the locale's decimal comma",
                    {name, text, std::string_view(text).substr(0, comma),
                     std::string_view(text).substr(comma + 1), *meant}));
            return;
        }
    }
}

void noteDesignSlips(const HornInputs& inputs, const std::array<std::string_view, 4>& texts,
                     MessageId place, std::int64_t number, bool sides,
                     const NumberConventions& conventions) {
    const auto start = [&] {
        return tr(place, {std::to_string(number)});
    };
    const auto text = [&](std::size_t input) {
        return tables::trimBlanks(texts[input]);
    };
    if (sides && noteWanted(NoteKind::SideNotPositive) && !(inputs.a > 0.0 && inputs.b > 0.0)) {
        const bool aSide = !(inputs.a > 0.0);
        Message message = start();
        message += sideNotPositive(aSide ? "a" : "b", text(aSide ? 0 : 1));
        note(NoteKind::SideNotPositive, message);
    }
    const horn::BandPlace where = horn::bandPlace(inputs.a, inputs.b, inputs.freq);
    const bool below = where == horn::BandPlace::BelowCutoff;
    if (where == horn::BandPlace::Inside ||
        !noteWanted(below ? NoteKind::BelowCutoff : NoteKind::AboveNextMode)) {
        return;
    }
    const horn::GuideBand band = horn::guideBand(inputs.a, inputs.b);
    Message message = start();
    message += outsideGuideBand(below, text(2), text(0), text(1),
                                horn::bandEdgeText(band.low, conventions.decimalSeparator),
                                horn::bandEdgeText(band.high, conventions.decimalSeparator),
                                horn::nextModeName(band.next));
    note(below ? NoteKind::BelowCutoff : NoteKind::AboveNextMode, message);
}

void noteAnalysedFrequency(double a, double b, std::string_view frequencyText, double frequency,
                           const NumberConventions& conventions) {
    if (!noteWanted(NoteKind::AboveNextMode) ||
        horn::bandPlace(a, b, frequency) != horn::BandPlace::AboveNextMode) {
        return;
    }
    const horn::GuideBand band = horn::guideBand(a, b);
    note(NoteKind::AboveNextMode,
         outsideGuideBand(false, frequencyText, formatNumber(a, conventions),
                          formatNumber(b, conventions),
                          horn::bandEdgeText(band.low, conventions.decimalSeparator),
                          horn::bandEdgeText(band.high, conventions.decimalSeparator),
                          horn::nextModeName(band.next)));
}

} // namespace varnoke::cli
