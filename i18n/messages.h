#pragma once

#include <initializer_list>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

namespace varnoke {

// A gettext catalogue (a .po file's text): each English message and its translation.
class Catalogue {
public:
    // Reads the entries of a .po text; the header (the empty msgid) and entries without a
    // translation are left out.
    static Catalogue parse(std::string_view poText);

    // The translation, or nothing.
    const std::string* find(std::string_view english) const;
    const std::map<std::string, std::string, std::less<>>& entries() const { return m_entries; }

private:
    std::map<std::string, std::string, std::less<>> m_entries;
};

// The catalogue compiled in for a language ("zh"), or nothing for English and the languages
// there is none for.
const Catalogue* catalogueFor(std::string_view language);

// Messages are written in the catalogue's language while one of these lives: a program holds
// one for its run, chosen from the user's message language.
class MessageLanguageScope {
public:
    explicit MessageLanguageScope(std::string_view language);
    ~MessageLanguageScope();
    MessageLanguageScope(const MessageLanguageScope&) = delete;
    MessageLanguageScope& operator=(const MessageLanguageScope&) = delete;

private:
    const Catalogue* m_previous;
};

// The English text of a message, the catalogue's msgid: a constant of the program's source,
// never a text put together at run time, so that every message can have its translation. Made
// from a literal in a call of tr or N_, where xgettext finds it.
class MessageId {
public:
    consteval MessageId(const char* english)
        : m_english(english) {}
    consteval MessageId(std::string_view english)
        : m_english(english) {}
    constexpr std::string_view english() const { return m_english; }

private:
    std::string_view m_english;
};

// Marks a message that is translated where it is used, through a name, so that the
// catalogue's check finds it (xgettext's keyword N_, as gettext_noop).
consteval MessageId N_(MessageId english) {
    return english;
}

// A message for the user in the user's language, made only by tr and, for the horn library's
// texts, trShared and hornText: what every error of the program and writeMessage take, so that
// no text reaches the user untranslated.
class Message {
public:
    const std::string& text() const { return m_text; }
    // Two messages in a row, each translated as a whole.
    Message& operator+=(const Message& next) {
        m_text += next.m_text;
        return *this;
    }

private:
    explicit Message(std::string text)
        : m_text(std::move(text)) {}
    friend Message tr(MessageId english, std::initializer_list<std::string_view> arguments);
    friend Message trShared(std::string_view english);
    friend Message hornText(std::string text);

    std::string m_text;
};

// A message in the user's language: the English text, as the catalogue's msgid, translated
// where the catalogue has it, then %1, %2, ... replaced by the arguments in turn.
Message tr(MessageId english, std::initializer_list<std::string_view> arguments = {});

// A text of the horn library, which every edition shares, that the library has in English
// only: the catalogue holds it as well, and it is translated as it comes. The catalogue's test
// goes through every such text.
Message trShared(std::string_view english);

// A text the horn library wrote itself in the language messages are in (activeMessageLanguage):
// its translation lives with the library, which the page reads too.
Message hornText(std::string text);

// That a text from the user is not a number, the text shown as the caller quotes it ("'x'", or
// Python's repr): the one sentence for it in every edition, alone or after what it names.
Message notANumber(std::string_view shown);

// A message's text in the language given ("zh", or "" for English), whatever the language
// messages are written in now: for the horn library, which is told the language of its texts.
std::string textIn(std::string_view language, MessageId english,
                   std::initializer_list<std::string_view> arguments = {});

// That a frequency lies outside the band in which a waveguide carries the TE10 mode alone:
// below TE10's cut-off, where no wave travels down the guide, or above the cut-off of the next
// mode (nextMode, "TE20" or "TE01"). The numbers are texts as the caller writes them: the
// frequency in GHz, the guide's sides in mm and the band's ends in GHz. The one sentence for it
// in every edition.
Message outsideGuideBand(bool belowCutoff, std::string_view frequency, std::string_view a,
                         std::string_view b, std::string_view low, std::string_view high,
                         std::string_view nextMode);

// That a guide's side (name "a" or "b", value its text in mm) is zero or less: the results are
// the window's all the same, but no horn is built from them.
Message sideNotPositive(std::string_view name, std::string_view value);

// The language messages are written in now: "zh", or "" for English.
std::string_view activeMessageLanguage();

// The English text with its arguments, for what is data rather than a message: the message
// column of a bad row reads the same in every language.
std::string untranslated(MessageId english, std::initializer_list<std::string_view> arguments = {});

// What the program's errors share: the message, in the user's language, that the program ends
// with.
class ProgramError : public std::runtime_error {
public:
    explicit ProgramError(const Message& message)
        : std::runtime_error(message.text())
        , m_message(message) {}
    const Message& message() const { return m_message; }

private:
    Message m_message;
};

} // namespace varnoke
