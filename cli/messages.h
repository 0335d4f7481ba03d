#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <string_view>

namespace varnoke::cli {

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

// Messages are written in the catalogue's language while one of these lives: runProgram holds
// one for the run, chosen from the user's message language.
class MessageLanguageScope {
public:
    explicit MessageLanguageScope(std::string_view language);
    ~MessageLanguageScope();
    MessageLanguageScope(const MessageLanguageScope&) = delete;
    MessageLanguageScope& operator=(const MessageLanguageScope&) = delete;

private:
    const Catalogue* m_previous;
};

// Marks a message that is translated where it is used, through a name, so that the
// catalogue's check finds it (xgettext's keyword N_, as gettext_noop).
constexpr std::string_view N_(std::string_view english) {
    return english;
}

// A message in the user's language: the English text, as the catalogue's msgid, translated
// where the catalogue has it, then %1, %2, ... replaced by the arguments in turn.
std::string tr(std::string_view english, std::initializer_list<std::string_view> arguments = {});

} // namespace varnoke::cli
