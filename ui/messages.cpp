/*
 * Looks up a text by id and language in a constant table. The system's language list, or one the
 * caller passes, picks a block of texts, and the id is the index into it; a %1 comes back
 * unfilled.
 */
#include "ui/messages.h"

#include <QLocale>

#include <array>
#include <string_view>

namespace varnoke {

namespace {

struct Texts {
    std::string_view language; // the language part of a BCP 47 name
    // A new MessageId needs this size raised and a text in each block: an entry left out is a null
    // pointer and yields an empty string.
    std::array<const char*, 6> byId;
};

// In MessageId's order. The first is the fallback.
constexpr std::array kTexts{
    Texts{"en",
          {
              "Sizes an optimum-gain pyramidal horn antenna in a window; varnoke-calc does the "
              "same from the command line.",
              "Qt's own options (-platform, -style, -reverse, ...) are taken too; see varnoke(1).",
              "varnoke: no display to open the window on; varnoke-calc computes the same from "
              "the command line",
              "varnoke: cannot connect to the display %1, so the window cannot open; "
              "varnoke-calc computes the same from the command line",
              "varnoke: unknown option '%1'; see varnoke --help",
              "varnoke: unexpected argument '%1': the window takes none; see varnoke --help",
          }},
    Texts{"zh",
          {
              "在窗口中设计最佳增益角锥喇叭天线；varnoke-calc 在命令行中完成同样的计算。",
              "也接受 Qt 自身的选项（-platform、-style、-reverse 等），详见 varnoke(1)。",
              "varnoke：没有可以打开窗口的显示器；varnoke-calc 可在命令行中完成同样的计算",
              "varnoke：无法连接显示器 %1，窗口无法打开；varnoke-calc 可在命令行中完成同样的计算",
              "varnoke：未知选项“%1”；参见 varnoke --help",
              "varnoke：多余的参数“%1”，窗口程序不带参数；参见 varnoke --help",
          }},
};

const Texts& textsFor(const QStringList& uiLanguages) {
    // The user's order wins over the table's: "fr-FR", "zh-CN", "en-US" passes over fr and gives
    // the Chinese texts.
    for (const QString& name : uiLanguages) {
        // Script and region are dropped: "zh-Hant-TW" and "zh_CN" both become "zh".
        const QString language = name.section(u'-', 0, 0).section(u'_', 0, 0).toLower();
        for (const Texts& texts : kTexts) {
            if (language == QLatin1String(texts.language.data(), texts.language.size()))
                return texts;
        }
    }
    return kTexts.front();
}

} // namespace

QString message(MessageId id, const QStringList& uiLanguages) {
    // at() throws std::out_of_range for an id past the array instead of reading beyond it.
    return QString::fromUtf8(textsFor(uiLanguages).byId.at(static_cast<std::size_t>(id)));
}

QString message(MessageId id) {
    return message(id, QLocale::system().uiLanguages());
}

} // namespace varnoke
