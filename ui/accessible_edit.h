#pragma once

#include <QAccessible>
#include <QString>

#include <optional>

class QAccessibleInterface;
class QLineEdit;

namespace varnoke {

// An edit field as a screen reader sees it: what Qt's own line-edit interface says (name,
// description, labelled-by relation, states, text, caret, selection, editing), answered from
// QLineEdit's public API, because Qt's class for it is not exported. The text queries go to Qt's
// default implementation except where that one never returns (see textItemQtCannotFind).
QAccessibleInterface* makeAccessibleEdit(QLineEdit* edit);

// An item of a text: its offsets and the text between them.
struct TextItem {
    int start = 0;
    int end = 0;
};

// Qt 6.4's QAccessibleTextInterface::textAtOffset walks back to the start of the item, then
// forward while the next boundary is before the end; the next boundary is -1 once there is none,
// so the forward walk never ends when the walk back stopped at the text's end (a word or
// sentence query at the end, offset -1 included) or fell off its start (a word query at 0 where
// no word starts: "-5", " 22", "中文"). Returns the item for exactly those queries: the one that
// ends at the end of the text, or the one that starts at 0, as Qt's text-edit path answers them;
// nothing for every query Qt answers itself.
std::optional<TextItem> textItemQtCannotFind(const QString& text, int offset,
                                             QAccessible::TextBoundaryType boundary);

} // namespace varnoke
