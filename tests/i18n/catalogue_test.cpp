// The catalogue: reading gettext's text, placeholders in any order, and the one sentence for a
// text that is not a number in both languages, alone and after what it names.
#include "i18n/messages.h"

#include <gtest/gtest.h>

#include <string>

namespace varnoke {
namespace {

TEST(CatalogueTest, PlaceholdersMayStandInAnyOrder) {
    const Catalogue catalogue = Catalogue::parse("msgid \"%1 of %2\"\n"
                                                 "msgstr \"\"\n"
                                                 "\"%2 中的 \"\n"
                                                 "\"%1\\n\"\n");
    ASSERT_NE(catalogue.find("%1 of %2"), nullptr);
    EXPECT_EQ(*catalogue.find("%1 of %2"), "%2 中的 %1\n");
    EXPECT_EQ(tr("%1 of %2", {"3", "7"}).text(), "3 of 7");
    EXPECT_EQ(tr("100%", {}).text(), "100%");
}

TEST(CatalogueTest, NotANumberReadsTheSameWhereverItStands) {
    const struct {
        const char* language;
        std::string alone;
        std::string named;
        std::string withWhatWasNotDone;
    } cases[] = {
        {"en", "'x' is not a number", "--at: 'x' is not a number",
         "--freq: 'x' is not a number; nothing exported"},
        {"zh", "'x' 不是有效数值", "--at：'x' 不是有效数值",
         "--freq：'x' 不是有效数值；未导出任何内容"},
    };
    for (const auto& c : cases) {
        const MessageLanguageScope scope(c.language);
        EXPECT_EQ(notANumber("'x'").text(), c.alone) << c.language;
        EXPECT_EQ(tr("%1: %2", {"--at", notANumber("'x'").text()}).text(), c.named) << c.language;
        EXPECT_EQ(
            tr("%1: %2; %3", {"--freq", notANumber("'x'").text(), tr("nothing exported").text()})
                .text(),
            c.withWhatWasNotDone)
            << c.language;
    }
}

} // namespace
} // namespace varnoke
