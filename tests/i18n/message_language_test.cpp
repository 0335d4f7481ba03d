// The language part of a locale name, which decides the language of what the program writes.

#include "i18n/message_language.h"

#include <gtest/gtest.h>

namespace varnoke {
namespace {

TEST(MessageLanguage, IsTheLanguagePartOfTheLocaleName) {
    const struct {
        const char* locale;
        const char* language;
    } cases[] = {
        {"zh_CN.UTF-8", "zh"},   {"zh_TW", "zh"},    {"zh", "zh"},
        {"ZH_cn.gb18030", "zh"}, {"zh-Hans", "zh"},  {"en_US", "en"},
        {"de_DE@euro", "de"},    {"sr@latin", "sr"}, {"C", ""},
        {"C.UTF-8", ""},         {"POSIX", ""},      {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(languageOfLocaleName(c.locale), c.language) << c.locale;
    }
}

} // namespace
} // namespace varnoke
