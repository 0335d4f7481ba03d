/*
 * Presents a QLineEdit to screen readers by answering each query from the field itself, with no
 * copy of its text, caret or selection kept in between. Queries for the text around an offset take
 * one path: a field that hides its text answers at once with nothing, then the caret offset
 * becomes a real position. A query at an offset next goes through a search for the word and
 * sentence items on which Qt's own walk would not end, and the rest goes to Qt's default. Edits
 * run the other way, through QLineEdit::setText.
 */
#include "ui/accessible_edit.h"

#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QRectF>
#include <QTextBoundaryFinder>
#include <QValidator>

#include <algorithm>

namespace varnoke {

namespace {

// AT-SPI's and UI Automation's ways of saying "the end of the text" and "where the caret is".
constexpr int kEndOffset = -1;
constexpr int kCaretOffset = -2;

constexpr QTextBoundaryFinder::BoundaryReasons kItemEdge =
    QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem;

// Word boundaries also occur where no word starts or ends, as between two spaces, so the flags are
// tested instead of taking every boundary as an edge.
bool atItemEdge(const QTextBoundaryFinder& finder) {
    return finder.boundaryReasons() & kItemEdge;
}

// Where Qt's textAtOffset takes the item at the offset to start, step for step as it walks.
qsizetype qtsWalkBack(QTextBoundaryFinder& finder, int offset) {
    finder.setPosition(offset);
    // An offset already on an edge stays where it is. The walk also stops on reaching 0, edge or
    // not; only a walk that begins at 0 without an edge there steps off the text and leaves the
    // position at -1.
    while (!atItemEdge(finder) && finder.toPreviousBoundary() > 0) {
    }
    return finder.position();
}

// Steps back before it tests, because the end is an edge itself and testing first would give an
// empty item. For "ab cd" the first step from 5 lands on 3, where a word starts, so the item is
// {3, 5}.
TextItem itemEndingAtTheEnd(QTextBoundaryFinder& finder, int length) {
    finder.setPosition(length);
    while (finder.toPreviousBoundary() > 0 && !atItemEdge(finder)) {
    }
    return {std::max(static_cast<int>(finder.position()), 0), length};
}

// The item runs from 0 to the first edge after it, or to the end of the text when no edge comes
// sooner. For "-5" the first boundary is 1, where the number starts, so the item is {0, 1}, the
// sign alone.
TextItem itemStartingAtZero(QTextBoundaryFinder& finder, int length) {
    finder.setPosition(0);
    qsizetype next = 0;
    while ((next = finder.toNextBoundary()) > 0 && next < length && !atItemEdge(finder)) {
    }
    return {0, next > 0 ? static_cast<int>(next) : length};
}

class AccessibleEdit : public QAccessibleWidget,
                       public QAccessibleTextInterface,
                       public QAccessibleEditableTextInterface {
public:
    explicit AccessibleEdit(QLineEdit* edit)
        : QAccessibleWidget(edit, QAccessible::EditableText) {
        // The relations Qt's own interface reports for a line edit.
        addControllingSignal(QStringLiteral("textChanged(const QString&)"));
        addControllingSignal(QStringLiteral("returnPressed()"));
    }

    // The casts matter: the result is a void pointer, and each base class sits at its own address
    // inside the object, so a plain this would be read as the wrong type.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // Each source is tried only while the text is still empty: the field's value, then the
    // widget's own answer, then, for a description, the placeholder. With "abc" in it, a Password
    // field gives "***", while a NoEcho field goes straight on to the widget's answer.
    QString text(QAccessible::Text t) const override {
        QString text;
        // A password field's value is a star a character, as Qt's own interface says it.
        if (t == QAccessible::Value && edit()->echoMode() != QLineEdit::NoEcho)
            text = showsText() ? edit()->text() : QString(edit()->text().size(), u'*');
        if (text.isEmpty())
            text = QAccessibleWidget::text(t);
        if (text.isEmpty() && t == QAccessible::Description)
            text = edit()->placeholderText();
        return text;
    }

    void setText(QAccessible::Text t, const QString& text) override {
        if (t != QAccessible::Value) {
            QAccessibleWidget::setText(t, text);
            return;
        }
        // A validator may rewrite the string it is given, so it works on a copy, and that copy is
        // what the field receives. Input that is merely Intermediate is refused like invalid
        // input, and the field keeps its old text.
        QString accepted = text;
        int position = 0;
        if (edit()->validator() &&
            edit()->validator()->validate(accepted, position) != QValidator::Acceptable) {
            return;
        }
        edit()->setText(accepted);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = true;
        state.readOnly = edit()->isReadOnly();
        // True for each echo mode but Normal, so NoEcho and PasswordEchoOnEdit count as password
        // fields too.
        state.passwordEdit = !showsText();
        state.selectableText = true;
        return state;
    }

    // The text interface.

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        // A line edit has at most one selection, with index 0; another index leaves both offsets
        // at 0. With "cd" selected in "abcdef" the answer is 2 and 4, the end being one past the
        // last character.
        if (selectionIndex != 0)
            return;
        // -1 and -1 when nothing is selected, as Qt's own interface says.
        *startOffset = edit()->selectionStart();
        *endOffset = *startOffset + static_cast<int>(edit()->selectedText().size());
    }

    int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }

    // With room for a single selection, adding one replaces the one that was there.
    void addSelection(int startOffset, int endOffset) override {
        setSelection(0, startOffset, endOffset);
    }

    void removeSelection(int selectionIndex) override {
        if (selectionIndex == 0)
            edit()->deselect();
    }

    // QLineEdit wants a start and a length, so 2 to 5 becomes a length of 3. A reversed pair gives
    // a negative length, which selects to the left of the start.
    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        if (selectionIndex == 0)
            edit()->setSelection(startOffset, endOffset - startOffset);
    }

    int cursorPosition() const override { return edit()->cursorPosition(); }

    void setCursorPosition(int position) override { edit()->setCursorPosition(position); }

    // The end is exclusive, and an end past the text gives what is left of it. Offsets are taken
    // literally here: the special values for the end and the caret are not translated.
    QString text(int startOffset, int endOffset) const override {
        if (startOffset > endOffset || !showsText())
            return {};
        return edit()->text().mid(startOffset, endOffset - startOffset);
    }

    int characterCount() const override { return static_cast<int>(edit()->text().size()); }

    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                             int* endOffset) const override {
        // While text() is empty for a hidden text, characterCount() still gives its length, so the
        // query ends here before Qt's default has to work with the two.
        if (!showsText())
            return nothingAt(startOffset, endOffset);
        return QAccessibleTextInterface::textBeforeOffset(fromCaret(offset), boundary, startOffset,
                                                          endOffset);
    }

    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                            int* endOffset) const override {
        if (!showsText())
            return nothingAt(startOffset, endOffset);
        return QAccessibleTextInterface::textAfterOffset(fromCaret(offset), boundary, startOffset,
                                                         endOffset);
    }

    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                         int* endOffset) const override {
        if (!showsText())
            return nothingAt(startOffset, endOffset);
        // Translated first, since the search below refuses negative offsets other than -1. The end
        // offset stays -1 and is resolved by whichever of the two answers.
        offset = fromCaret(offset);
        const QString shown = edit()->text();
        if (const std::optional<TextItem> item = textItemQtCannotFind(shown, offset, boundary)) {
            *startOffset = item->start;
            *endOffset = item->end;
            return shown.mid(item->start, item->end - item->start);
        }
        return QAccessibleTextInterface::textAtOffset(offset, boundary, startOffset, endOffset);
    }

    // Where a character is on the screen. QLineEdit tells where its caret is; the characters
    // between the caret and the one asked for place it, in the field's font.
    QRect characterRect(int offset) const override {
        // Empty for a negative offset, one at or past the end, or a hidden text; an empty
        // rectangle then says that there is no such character.
        const QString character = text(offset, offset + 1);
        if (character.isEmpty())
            return {};
        const QFontMetricsF metrics(edit()->font());
        const QString shown = edit()->text();
        const int caret = edit()->cursorPosition();
        const QRectF caretRect = edit()->inputMethodQuery(Qt::ImCursorRectangle).toRectF();
        // The middle of the caret's rectangle stands for the line between two characters. With the
        // caret at 3, character 5 starts the width of characters 3 and 4 to the right, and
        // character 1 starts the width of characters 1 and 2 to the left.
        const qreal caretX = caretRect.center().x();
        const qreal left =
            offset >= caret ? caretX + metrics.horizontalAdvance(shown.mid(caret, offset - caret))
                            : caretX - metrics.horizontalAdvance(shown.mid(offset, caret - offset));
        const QRect contents = edit()->contentsRect();
        // The line is centred in height: a font 14 high in contents 20 high starts 3 below their
        // top.
        const qreal top = contents.top() + (contents.height() - metrics.height()) / 2;
        const QRect local =
            QRectF(left, top, metrics.horizontalAdvance(character), metrics.height()).toRect();
        return local.translated(edit()->mapToGlobal(QPoint(0, 0)));
    }

    int offsetAtPoint(const QPoint& point) const override {
        return edit()->cursorPositionAt(edit()->mapFromGlobal(point));
    }

    void scrollToSubstring(int startIndex, int endIndex) override {
        // The end first, so that the start is in view too when both do not fit.
        edit()->setCursorPosition(endIndex);
        // The field scrolls only because its caret moves, so the caret stays at startIndex
        // afterwards.
        edit()->setCursorPosition(startIndex);
    }

    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        // A line edit has one font and one colour throughout.
        *startOffset = *endOffset = offset;
        return {};
    }

    // The editable text interface.

    void deleteText(int startOffset, int endOffset) override {
        // QLineEdit::setText also moves the caret to the end, clears the undo history and does not
        // ask the validator; the same goes for the two edits below.
        edit()->setText(edit()->text().remove(startOffset, endOffset - startOffset));
    }

    void insertText(int offset, const QString& text) override {
        edit()->setText(edit()->text().insert(offset, text));
    }

    // Removal and insertion reach the field as one new text, so listeners to textChanged never see
    // the state between them.
    void replaceText(int startOffset, int endOffset, const QString& text) override {
        edit()->setText(edit()->text().replace(startOffset, endOffset - startOffset, text));
    }

private:
    // The cast holds because the constructor accepts nothing but a QLineEdit.
    QLineEdit* edit() const { return static_cast<QLineEdit*>(widget()); }

    // A password field tells its length and nothing of its text.
    bool showsText() const { return edit()->echoMode() == QLineEdit::Normal; }

    // Reads the caret at the time of the call; other offsets, -1 included, pass unchanged.
    int fromCaret(int offset) const { return offset == kCaretOffset ? cursorPosition() : offset; }

    // Uses -1 for both offsets, since 0 and 0 would be a real place in the text.
    static QString nothingAt(int* startOffset, int* endOffset) {
        *startOffset = *endOffset = -1;
        return {};
    }
};

} // namespace

// The caller receives ownership; an interface returned by a factory is kept and deleted by Qt's
// accessibility cache.
QAccessibleInterface* makeAccessibleEdit(QLineEdit* edit) {
    return new AccessibleEdit(edit);
}

std::optional<TextItem> textItemQtCannotFind(const QString& text, int offset,
                                             QAccessible::TextBoundaryType boundary) {
    QTextBoundaryFinder::BoundaryType type{};
    if (boundary == QAccessible::WordBoundary)
        type = QTextBoundaryFinder::Word;
    else if (boundary == QAccessible::SentenceBoundary)
        type = QTextBoundaryFinder::Sentence;
    else
        return std::nullopt;

    const int length = static_cast<int>(text.size());
    // Resolved before the range check, which would refuse -1. An offset equal to the length is
    // valid and means the place after the last character.
    if (offset == kEndOffset)
        offset = length;
    if (text.isEmpty() || offset < 0 || offset > length)
        return std::nullopt;

    QTextBoundaryFinder finder(type, text);
    const qsizetype walkedBackTo = qtsWalkBack(finder, offset);
    // Empty text was refused above, so the length is at least 1 and a walk that stopped at 0
    // cannot be taken for one at the end. In "ab cd", offset 5 stops at once and gives {3, 5},
    // while offset 4 walks back to 3 and is left to Qt.
    if (walkedBackTo == length)
        return itemEndingAtTheEnd(finder, length);
    if (walkedBackTo < 0)
        return itemStartingAtZero(finder, length);
    return std::nullopt;
}

} // namespace varnoke
