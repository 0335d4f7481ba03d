/*
 * Looks up English messages in a parsed .po catalogue and fills in their arguments. A
 * MessageLanguageScope points the thread's activeCatalogue at a catalogue; tr and trShared read
 * that pointer, while textIn picks its catalogue by the language passed in. Where there is no
 * catalogue or no entry, the English text itself is used. Placeholders are replaced after the
 * lookup, because the msgid contains them.
 */
#include "i18n/messages.h"

#include <stdexcept>

namespace varnoke {
namespace {

// Each thread starts with null, meaning English, so a scope opened on one thread leaves the
// others' language alone.
thread_local const Catalogue* activeCatalogue = nullptr;

// The text of one quoted .po string, its escapes undone.
std::string unquoted(std::string_view line) {
    const std::size_t open = line.find('"');
    const std::size_t close = line.rfind('"');
    // A line with a single quote mark gives close == open and is refused like one with none.
    if (open == std::string_view::npos || close <= open) {
        throw std::invalid_argument("a .po string without its quotes: " + std::string(line));
    }
    std::string text;
    for (std::size_t i = open + 1; i < close; ++i) {
        if (line[i] != '\\' || i + 1 == close) {
            text.push_back(line[i]);
            continue;
        }
        // Stepping past the escaped character keeps it from being read again: an escaped backslash
        // followed by n yields a backslash and an n, not a line break.
        const char escaped = line[++i];
        text.push_back(escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped);
    }
    return text;
}

// Parsed once, at the first call, and kept until the program ends, so pointers to the catalogue
// and its texts stay valid between calls.
const Catalogue& chineseCatalogue() {
    static const Catalogue catalogue = Catalogue::parse(
#include "zh_CN.po.inc"
    );
    return catalogue;
}

} // namespace

// Reads line by line, with current pointing at the string that a following line of bare quoted
// text continues. Comments and blank lines match no branch and are skipped.
Catalogue Catalogue::parse(std::string_view poText) {
    Catalogue catalogue;
    std::string msgid;
    std::string msgstr;
    std::string* current = nullptr;
    const auto finish = [&] {
        // emplace keeps the first translation when a msgid occurs twice.
        if (!msgid.empty() && !msgstr.empty()) {
            catalogue.m_entries.emplace(msgid, msgstr);
        }
        msgid.clear();
        msgstr.clear();
        current = nullptr;
    };
    std::size_t start = 0;
    while (start < poText.size()) {
        std::size_t end = poText.find('\n', start);
        // A last line without a line break runs to the end of the text; start then passes size()
        // and ends the loop.
        end = end == std::string_view::npos ? poText.size() : end;
        const std::string_view line = poText.substr(start, end - start);
        start = end + 1;
        if (line.starts_with("msgid ")) {
            // A new msgid is what ends the entry before it, so that entry is stored before its
            // strings are overwritten.
            finish();
            current = &msgid;
            msgid = unquoted(line);
        } else if (line.starts_with("msgstr ")) {
            current = &msgstr;
            msgstr = unquoted(line);
        } else if (line.starts_with('"') && current != nullptr) {
            *current += unquoted(line);
        }
    }
    // No msgid follows the last entry, so it is stored here.
    finish();
    return catalogue;
}

const std::string* Catalogue::find(std::string_view english) const {
    const auto it = m_entries.find(english);
    return it == m_entries.end() ? nullptr : &it->second;
}

const Catalogue* catalogueFor(std::string_view language) {
    return language == "zh" ? &chineseCatalogue() : nullptr;
}

// Saves the pointer before replacing it, so nested scopes must end in reverse order. A language
// without a catalogue sets null, which gives English even inside a Chinese scope.
MessageLanguageScope::MessageLanguageScope(std::string_view language)
    : m_previous(activeCatalogue) {
    activeCatalogue = catalogueFor(language);
}

MessageLanguageScope::~MessageLanguageScope() {
    activeCatalogue = m_previous;
}

namespace {

// Goes through the text once, so a "%2" inside an argument is not expanded. arguments.size()
// serves as the index for "no placeholder here": with two arguments, "%2" gives index 1 and is
// replaced, while "%3" gives 2 and stays as written. Only one digit is read, so "%10" is argument
// 1 followed by "0".
std::string withArguments(std::string_view text,
                          std::initializer_list<std::string_view> arguments) {
    std::string message;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::size_t index =
            i + 1 < text.size() && text[i] == '%' && text[i + 1] >= '1' && text[i + 1] <= '9'
                ? static_cast<std::size_t>(text[i + 1] - '1')
                : arguments.size();
        if (index < arguments.size()) {
            message.append(arguments.begin()[index]);
            ++i;
        } else {
            message.push_back(text[i]);
        }
    }
    return message;
}

} // namespace

Message tr(MessageId english, std::initializer_list<std::string_view> arguments) {
    const std::string* translated =
        activeCatalogue ? activeCatalogue->find(english.english()) : nullptr;
    return Message(
        withArguments(translated ? std::string_view(*translated) : english.english(), arguments));
}

// Replaces no placeholders: any %1 stays in the text for the caller.
Message trShared(std::string_view english) {
    const std::string* translated = activeCatalogue ? activeCatalogue->find(english) : nullptr;
    return Message(std::string(translated ? std::string_view(*translated) : english));
}

Message hornText(std::string text) {
    return Message(std::move(text));
}

std::string textIn(std::string_view language, MessageId english,
                   std::initializer_list<std::string_view> arguments) {
    const Catalogue* catalogue = catalogueFor(language);
    const std::string* translated = catalogue ? catalogue->find(english.english()) : nullptr;
    return withArguments(translated ? std::string_view(*translated) : english.english(), arguments);
}

Message notANumber(std::string_view shown) {
    return tr("%1 is not a number", {shown});
}

// nextMode is used only above the band, where %6 stands twice in the sentence.
Message outsideGuideBand(bool belowCutoff, std::string_view frequency, std::string_view a,
                         std::string_view b, std::string_view low, std::string_view high,
                         std::string_view nextMode) {
    if (belowCutoff) {
        return tr("%1 GHz is below the TE10 cut-off of the %2 by %3 mm guide, where no wave "
                  "travels down it; it carries TE10 alone from %4 to %5 GHz",
                  {frequency, a, b, low, high});
    }
    return tr("%1 GHz is above the %6 cut-off of the %2 by %3 mm guide, where %6 travels beside "
              "TE10; it carries TE10 alone from %4 to %5 GHz",
              {frequency, a, b, low, high, nextMode});
}

Message sideNotPositive(std::string_view name, std::string_view value) {
    return tr("%1 = %2 mm is a side of zero or less: the results are the window's, but no horn "
              "is built from them",
              {name, value});
}

// Compares catalogue pointers, so the first call may parse the Chinese catalogue even while
// messages are in English.
std::string_view activeMessageLanguage() {
    return activeCatalogue == catalogueFor("zh") && activeCatalogue != nullptr ? "zh" : "";
}

std::string untranslated(MessageId english, std::initializer_list<std::string_view> arguments) {
    return withArguments(english.english(), arguments);
}

} // namespace varnoke
