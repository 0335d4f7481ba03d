// The edit fields' accessible interface, as a screen reader asks it: every text query at every
// offset returns, means what it says, and everything else is what Qt's own interface says.

#include "ui/accessible_controls.h"
#include "ui/accessible_edit.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

using varnoke::TextItem;

namespace {

// A query that never returns is the fault looked for here; ctest's timeout would end the test
// without saying which one it was. Ends the program naming it once one has run for longer than
// the limit.
class Watchdog {
public:
    // The thread starts here and watches at once, but reports nothing until asking() has named a
    // first query.
    explicit Watchdog(std::chrono::seconds limit)
        : m_limit(limit)
        , m_thread([this] { watch(); }) {}

    ~Watchdog() {
        {
            // The flag is set under the lock and the lock is released before the notification, so
            // the woken thread can take it. The join is needed because destroying a joinable
            // std::thread terminates the program.
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }

    // Call this directly before each query. It restarts the clock, so the limit applies to one
    // query and not to the whole test. Nothing marks a query as answered: the time runs on until
    // the next call or the destructor.
    void asking(const QString& query) {
        std::lock_guard lock(m_mutex);
        m_query = query;
        m_since = std::chrono::steady_clock::now();
    }

private:
    void watch() {
        // The lock is held except while waiting, which is when asking() and the destructor get
        // their turn.
        std::unique_lock lock(m_mutex);
        while (!m_stopping) {
            // Looks about five times a second, so with a limit of 10 s a hanging query is reported
            // shortly after the tenth second. A spurious wake only causes an extra look.
            m_wake.wait_for(lock, std::chrono::milliseconds(200));
            if (!m_query.isEmpty() && std::chrono::steady_clock::now() - m_since > m_limit) {
                std::fprintf(stderr, "FAIL: no answer after %lld s to %s\n",
                             static_cast<long long>(m_limit.count()), qPrintable(m_query));
                // The main thread is still inside the query, so the process ends at once, without
                // running destructors or exit handlers beside it.
                std::_Exit(1);
            }
        }
    }

    const std::chrono::seconds m_limit;
    // Guards m_stopping, m_query and m_since, which both threads use.
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    QString m_query;
    std::chrono::steady_clock::time_point m_since;
    // Declared last because members are initialised in order of declaration: the thread uses all
    // the others as soon as it starts.
    std::thread m_thread;
};

enum class Query { At, Before, After };

// No default case, so that a compiler can warn when an enumerator is added without a name here.
const char* queryName(Query query) {
    switch (query) {
    case Query::At:
        return "textAtOffset";
    case Query::Before:
        return "textBeforeOffset";
    case Query::After:
        return "textAfterOffset";
    }
    return "?";
}

const char* boundaryName(QAccessible::TextBoundaryType boundary) {
    switch (boundary) {
    case QAccessible::CharBoundary:
        return "character";
    case QAccessible::WordBoundary:
        return "word";
    case QAccessible::SentenceBoundary:
        return "sentence";
    case QAccessible::ParagraphBoundary:
        return "paragraph";
    case QAccessible::LineBoundary:
        return "line";
    case QAccessible::NoBoundary:
        return "none";
    }
    return "?";
}

constexpr QAccessible::TextBoundaryType kBoundaries[] = {
    QAccessible::CharBoundary,      QAccessible::WordBoundary, QAccessible::SentenceBoundary,
    QAccessible::ParagraphBoundary, QAccessible::LineBoundary, QAccessible::NoBoundary};
constexpr Query kQueries[] = {Query::At, Query::Before, Query::After};

// The offsets start at -2, which is neither a place in the text nor the -1 of an empty answer. If
// the interface leaves them untouched, faultOf therefore reports it.
struct Answer {
    QString text;
    int start = -2;
    int end = -2;
    // Compares the text and both offsets; the != used on answers comes from this too.
    bool operator==(const Answer&) const = default;
};

// Shows the range as half-open: all of 22.86 reads "22.86" [0, 5).
QString describe(const Answer& answer) {
    return QStringLiteral("\"%1\" [%2, %3)").arg(answer.text).arg(answer.start).arg(answer.end);
}

// Puts the three calls behind one signature, so that the tests can loop over them and compare the
// answers of two interfaces.
Answer ask(QAccessibleTextInterface* text, Query query, int offset,
           QAccessible::TextBoundaryType boundary) {
    Answer answer;
    switch (query) {
    case Query::At:
        answer.text = text->textAtOffset(offset, boundary, &answer.start, &answer.end);
        break;
    case Query::Before:
        answer.text = text->textBeforeOffset(offset, boundary, &answer.start, &answer.end);
        break;
    case Query::After:
        answer.text = text->textAfterOffset(offset, boundary, &answer.start, &answer.end);
        break;
    }
    return answer;
}

// What is wrong with an answer to a query about `text`, or nothing. The answer is nothing at
// all (empty, starting at -1) or a piece of the text at the offsets given, and it lies where the
// query asked: around the offset, before it or after it. -1 stands for the end of the text.
QString faultOf(const Answer& answer, const QString& text, Query query, int offset) {
    const int length = static_cast<int>(text.size());
    // In a text of length 5, -1 is checked as offset 5.
    const int at = offset == -1 ? length : offset;
    if (answer.start == -1) {
        // Qt's textBeforeOffset says "nothing before the first item" with the end at 0.
        if (!answer.text.isEmpty() || (answer.end != -1 && answer.end != 0))
            return QStringLiteral("half an answer");
        return {};
    }
    // The answer "nothing" has been dealt with, so a real item must hold at least one character.
    // For an empty text no range passes, which leaves "nothing" as the only valid answer there.
    if (answer.start < 0 || answer.start >= answer.end || answer.end > length)
        return QStringLiteral("offsets outside the text or in the wrong order");
    if (answer.text != text.mid(answer.start, answer.end - answer.start))
        return QStringLiteral("a text that is not the text between its offsets");
    switch (query) {
    case Query::At:
        // The end is exclusive, except at the end of the text: at offset 5 of "22.86" the item [0,
        // 5) is accepted, while at the blank, offset 5, of "22.86 10" it is not.
        if (answer.start > at || (answer.end <= at && answer.end != length))
            return QStringLiteral("an item that does not hold the offset");
        break;
    case Query::Before:
        // An item may end exactly at the offset, since its end is exclusive.
        if (answer.end > at)
            return QStringLiteral("an item that ends after the offset");
        break;
    case Query::After:
        if (answer.start < at)
            return QStringLiteral("an item that starts before the offset");
        break;
    }
    return {};
}

// A field with its label, as the window has them.
struct LabelledField {
    QWidget window;
    QLabel* label = new QLabel(QStringLiteral("长边（a）："), &window);
    QLineEdit* edit = new QLineEdit(&window);

    LabelledField() {
        label->setGeometry(0, 0, 80, 20);
        edit->setGeometry(80, 0, 60, 20);
        // The buddy is what links the label to the field in the accessible relations, which
        // saysWhatQtsOwnInterfaceSays compares.
        label->setBuddy(edit);
        edit->setAccessibleDescription(QStringLiteral("mm"));
    }
    // Qt keeps the interface it makes for a widget and hands out the same one again, so the first
    // call decides which factory answers for it. The caller must not delete it.
    QAccessibleInterface* accessible() const { return QAccessible::queryAccessibleInterface(edit); }
};

// 2 + 400 + 3 = 405 characters, far more than the 60 pixel field can show.
QString pastedNumber() {
    return QStringLiteral("0.") + QString(400, u'3') + QStringLiteral("e-5");
}

} // namespace

// Qt Test runs initTestCase once, then each test slot for every row of its _data slot, with init
// before each row. All rows share the two fields below.
class AccessibleEditTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void itemsQtCannotFind_data();
    void itemsQtCannotFind();
    void answersEveryQueryAtEveryOffset_data();
    void answersEveryQueryAtEveryOffset();
    void saysWhatQtsOwnInterfaceSays_data();
    void saysWhatQtsOwnInterfaceSays();
    void editsLikeQtsOwnInterface();
    void placesEachCharacterWhereItIsDrawn_data();
    void placesEachCharacterWhereItIsDrawn();

private:
    // Twin fields: the first answers through Qt's own interface, the second through ours.
    std::unique_ptr<LabelledField> m_qts;
    // Must be created and first queried after installAccessibleControls, or it would answer
    // through Qt's interface as well and the comparisons would show nothing.
    std::unique_ptr<LabelledField> m_ours;
};

void AccessibleEditTest::initTestCase() {
    m_qts = std::make_unique<LabelledField>();
    QVERIFY(m_qts->accessible() != nullptr); // cached now, before our factory is there
    varnoke::installAccessibleControls();
    m_ours = std::make_unique<LabelledField>();
    QVERIFY(m_ours->accessible() != nullptr);
    for (LabelledField* field : {m_qts.get(), m_ours.get()})
        field->window.show();
    // The tests on focus and on screen positions need a window that is really shown.
    QVERIFY(QTest::qWaitForWindowExposed(&m_ours->window));
}

// Each test starts from plain fields, as the window has them.
void AccessibleEditTest::init() {
    // A row may leave a password echo, a read-only field or a cleared description behind, and both
    // twins must start the next one alike.
    for (LabelledField* field : {m_qts.get(), m_ours.get()}) {
        field->edit->setEchoMode(QLineEdit::Normal);
        field->edit->setReadOnly(false);
        field->edit->setPlaceholderText({});
        field->edit->clear();
        field->edit->setAccessibleDescription(QStringLiteral("mm"));
    }
}

// When found is false, textItemQtCannotFind must return nothing; start and end are then only
// fillers. Boundaries are kept as int columns and cast back in the test.
void AccessibleEditTest::itemsQtCannotFind_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("boundary");
    QTest::addColumn<bool>("found");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    const int word = QAccessible::WordBoundary;
    const int sentence = QAccessible::SentenceBoundary;
    QTest::newRow("word at the end of 22.86") << "22.86" << 5 << word << true << 0 << 5;
    QTest::newRow("word at -1 of 22.86") << "22.86" << -1 << word << true << 0 << 5;
    QTest::newRow("sentence at the end of 22.86") << "22.86" << 5 << sentence << true << 0 << 5;
    // Only the last word is meant: "10" takes up offsets 6 and 7, so the item is [6, 8).
    QTest::newRow("word at the end of 22.86 10") << "22.86 10" << 8 << word << true << 6 << 8;
    QTest::newRow("sentence at the end of two") << "22.86. 10" << 9 << sentence << true << 7 << 9;
    QTest::newRow("word at the end of ２２．８６") << "２２．８６" << 5 << word << true << 0 << 5;
    // The item is the sign alone, [0, 1), and does not run on into the digit.
    QTest::newRow("word at 0 of -5") << "-5" << 0 << word << true << 0 << 1;
    QTest::newRow("word at 0 of ' 22'") << " 22" << 0 << word << true << 0 << 1;
    // Here the item spans both characters, whereas at offset 2 of the same text, further down,
    // nothing is to be returned.
    QTest::newRow("word at 0 of 中文") << "中文" << 0 << word << true << 0 << 2;
    // From here on the helper must stay out of the way, so that an item is not supplied where Qt
    // gives its own answer.
    QTest::newRow("word at 0 of 22.86: Qt finds it") << "22.86" << 0 << word << false << 0 << 0;
    QTest::newRow("word inside 22.86: Qt finds it") << "22.86" << 3 << word << false << 0 << 0;
    QTest::newRow("word after a blank at the end: Qt finds it")
        << "22 " << 3 << word << false << 0 << 0;
    QTest::newRow("word at the end of 中文: Qt finds it") << "中文" << 2 << word << false << 0 << 0;
    QTest::newRow("character at the end: Qt answers")
        << "22.86" << 5 << int(QAccessible::CharBoundary) << false << 0 << 0;
    QTest::newRow("line at the end: Qt answers")
        << "22.86" << 5 << int(QAccessible::LineBoundary) << false << 0 << 0;
    QTest::newRow("word in an empty text: Qt answers") << "" << 0 << word << false << 0 << 0;
    QTest::newRow("word past the end: Qt answers") << "22.86" << 6 << word << false << 0 << 0;
}

void AccessibleEditTest::itemsQtCannotFind() {
    QFETCH(QString, text);
    QFETCH(int, offset);
    QFETCH(int, boundary);
    QFETCH(bool, found);
    QFETCH(int, start);
    QFETCH(int, end);

    const std::optional<TextItem> item = varnoke::textItemQtCannotFind(
        text, offset, static_cast<QAccessible::TextBoundaryType>(boundary));
    // A mismatch returns from the test here, so the item is never read when it is empty.
    QCOMPARE(item.has_value(), found);
    if (found) {
        QCOMPARE(item->start, start);
        QCOMPARE(item->end, end);
    }
}

void AccessibleEditTest::answersEveryQueryAtEveryOffset_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("22.86") << "22.86";
    QTest::newRow("full-width ２２．８６") << "２２．８６";
    // With 405 characters there are 407 offsets from -1 to 405, and 18 pairs of boundary and
    // query, which makes 7326 queries to our interface.
    QTest::newRow("a long pasted number") << pastedNumber();
    QTest::newRow("-5, no word at 0") << "-5";
    QTest::newRow("中文, no word at all") << "中文";
    QTest::newRow("two numbers and a unit") << " 22.86, 10.16 mm ";
}

// Each query to our interface must return, with a meaningful answer; where Qt's own interface
// returns too, with the same answer.
void AccessibleEditTest::answersEveryQueryAtEveryOffset() {
    QFETCH(QString, text);
    m_qts->edit->setText(text);
    m_ours->edit->setText(text);
    QAccessibleTextInterface* qts = m_qts->accessible()->textInterface();
    QAccessibleTextInterface* ours = m_ours->accessible()->textInterface();
    QVERIFY(qts && ours);

    // Lives for one row and is stopped on every way out of the function, a failed check included.
    Watchdog watchdog(std::chrono::seconds(10));
    const int length = static_cast<int>(text.size());
    // Faults are collected, so one run shows a pattern over several offsets and not just the
    // first.
    QStringList faults;
    for (QAccessible::TextBoundaryType boundary : kBoundaries) {
        for (Query query : kQueries) {
            // Both ends are included: -1 stands for the end, and length is the caret position
            // behind the last character.
            for (int offset = -1; offset <= length; ++offset) {
                // Only the first 20 characters of the text go into the name, to keep the pasted
                // number from filling the report.
                const QString name = QStringLiteral("%1(%2, %3) on \"%4\"")
                                         .arg(QLatin1String(queryName(query)))
                                         .arg(offset)
                                         .arg(QLatin1String(boundaryName(boundary)))
                                         .arg(text.left(20));
                watchdog.asking(name);
                const Answer answer = ask(ours, query, offset, boundary);
                if (const QString fault = faultOf(answer, text, query, offset); !fault.isEmpty())
                    faults << name + ": " + describe(answer) + ", " + fault;
                // Qt's own interface does not come back from textAtOffset where the helper finds
                // an item. Asking it there would make the watchdog end the program: for words in
                // "22.86", offset 3 is compared and offset 5 is not.
                const bool qtReturns =
                    query != Query::At ||
                    !varnoke::textItemQtCannotFind(text, offset, boundary).has_value();
                // Our answer has been checked by faultOf already, so a skipped offset still
                // counts.
                if (!qtReturns)
                    continue;
                watchdog.asking(name + " of Qt's own interface");
                const Answer qtsAnswer = ask(qts, query, offset, boundary);
                if (answer != qtsAnswer)
                    faults << name + ": " + describe(answer) + ", Qt's own interface says " +
                                  describe(qtsAnswer);
            }
        }
    }
    // Shows ten faults at most, as one mistake can repeat at hundreds of offsets.
    QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 10).join(u'\n')));
}

void AccessibleEditTest::saysWhatQtsOwnInterfaceSays_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<int>("selectionStart"); // -1: nothing selected
    QTest::addColumn<int>("selectionLength");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("placeholder");
    QTest::addColumn<int>("echo");
    const int normal = QLineEdit::Normal;
    QTest::newRow("empty") << "" << 0 << -1 << 0 << false << "" << normal;
    QTest::newRow("empty with a placeholder") << "" << 0 << -1 << 0 << false << "10" << normal;
    QTest::newRow("a number, caret inside") << "22.86" << 2 << -1 << 0 << false << "" << normal;
    // The cursor column agrees with where setSelection leaves the caret: from 1 over 3 characters
    // it ends at 4. The backward row goes from 9 by -6 and ends at 3.
    QTest::newRow("a number, part selected") << "22.86" << 4 << 1 << 3 << false << "" << normal;
    QTest::newRow("selected backwards")
        << "104.022840396592" << 3 << 9 << -6 << false << "" << normal;
    QTest::newRow("read-only") << "135" << 3 << -1 << 0 << true << "" << normal;
    // Not the window's, but any line edit gets this interface: it must keep a secret too.
    QTest::newRow("password") << "22.86" << 2 << -1 << 0 << false << "" << int(QLineEdit::Password);
    QTest::newRow("no echo") << "22.86" << 2 << -1 << 0 << false << "" << int(QLineEdit::NoEcho);
}

void AccessibleEditTest::saysWhatQtsOwnInterfaceSays() {
    QFETCH(QString, text);
    QFETCH(int, cursor);
    QFETCH(int, selectionStart);
    QFETCH(int, selectionLength);
    QFETCH(bool, readOnly);
    QFETCH(QString, placeholder);
    QFETCH(int, echo);
    const int normalEcho = QLineEdit::Normal;
    for (LabelledField* field : {m_qts.get(), m_ours.get()}) {
        field->edit->setEchoMode(static_cast<QLineEdit::EchoMode>(echo));
        field->edit->setText(text);
        field->edit->setReadOnly(readOnly);
        field->edit->setPlaceholderText(placeholder);
        // The order matters: setText moves the caret and drops the selection, and
        // setCursorPosition drops it too, so the selection is set last.
        field->edit->setCursorPosition(cursor);
        if (selectionStart >= 0)
            field->edit->setSelection(selectionStart, selectionLength);
        // With a placeholder the description is cleared, so that "mm" does not cover whatever an
        // interface makes of the placeholder.
        if (placeholder.isEmpty())
            field->edit->setAccessibleDescription(QStringLiteral("mm"));
        else
            field->edit->setAccessibleDescription({});
    }
    // Only our field gets the focus, which is why focused and active are levelled before the
    // states are compared.
    m_ours->edit->setFocus();
    const QAccessibleInterface* qts = m_qts->accessible();
    const QAccessibleInterface* ours = m_ours->accessible();

    QCOMPARE(ours->role(), qts->role());
    for (QAccessible::Text t : {QAccessible::Name, QAccessible::Description, QAccessible::Value,
                                QAccessible::Help, QAccessible::Accelerator}) {
        QCOMPARE(ours->text(t), qts->text(t));
    }
    // These are copies, so clearing flags in them leaves the fields alone; every other flag, such
    // as read-only or password, must agree.
    QAccessible::State qtsState = qts->state();
    QAccessible::State ourState = ours->state();
    // Only one of the twins can have the focus.
    qtsState.focused = ourState.focused = false;
    qtsState.active = ourState.active = false;
    QCOMPARE(ourState, qtsState);

    // Each twin has its own label and so its own label interface. The relations are therefore
    // turned into a kind and a name, which can be equal where the pointers are not.
    const auto relations = [](const QAccessibleInterface* accessible) {
        QStringList described;
        for (const auto& [other, relation] : accessible->relations())
            described
                << QStringLiteral("%1 %2").arg(int(relation)).arg(other->text(QAccessible::Name));
        return described;
    };
    // Two empty lists would be equal as well, so the check that follows demands that the label is
    // really there.
    QCOMPARE(relations(ours), relations(qts));
    // The label is the field's label: a screen reader names the field after it.
    QVERIFY(relations(ours).contains(
        QStringLiteral("%1 %2").arg(int(QAccessible::Label)).arg(m_ours->label->text())));

    // The same interfaces as above, without const, because textInterface() is not a const
    // function.
    QAccessibleInterface* qtsMutable = m_qts->accessible();
    QAccessibleInterface* oursMutable = m_ours->accessible();
    QAccessibleTextInterface* qtsText = qtsMutable->textInterface();
    QAccessibleTextInterface* ourText = oursMutable->textInterface();
    QVERIFY(oursMutable->editableTextInterface() != nullptr);
    QCOMPARE(ourText->characterCount(), qtsText->characterCount());
    QCOMPARE(ourText->cursorPosition(), qtsText->cursorPosition());
    QCOMPARE(ourText->selectionCount(), qtsText->selectionCount());
    // A line edit has at most one selection, so index 1 asks for one that does not exist. The -5
    // shows whether an interface writes to the offsets at all: both must write the same or both
    // leave them.
    for (int index : {0, 1}) {
        int qtsStart = -5, qtsEnd = -5, ourStart = -5, ourEnd = -5;
        qtsText->selection(index, &qtsStart, &qtsEnd);
        ourText->selection(index, &ourStart, &ourEnd);
        QCOMPARE(ourStart, qtsStart);
        QCOMPARE(ourEnd, qtsEnd);
    }
    // A password field keeps its text to itself; its length it tells.
    QCOMPARE(ourText->text(0, ourText->characterCount()), echo == normalEcho ? text : QString());
    QCOMPARE(ourText->text(0, ourText->characterCount()),
             qtsText->text(0, qtsText->characterCount()));
    // Offsets in the wrong order: whatever Qt returns for them, ours must return too.
    QCOMPARE(ourText->text(1, 0), qtsText->text(1, 0));
    for (Query query : kQueries) {
        // The caret's offset, -2, for each boundary Qt answers at every offset.
        for (QAccessible::TextBoundaryType boundary :
             {QAccessible::CharBoundary, QAccessible::LineBoundary, QAccessible::NoBoundary}) {
            // Compared as descriptions, so that a failure prints the text and the offsets of both
            // answers.
            QCOMPARE(describe(ask(ourText, query, -2, boundary)),
                     describe(ask(qtsText, query, -2, boundary)));
        }
    }
    int start = 0, end = 0;
    QCOMPARE(ourText->attributes(1, &start, &end), qtsText->attributes(1, &start, &end));
}

// Each edit through the interface does to the field what it does through Qt's own. (The events
// the field sends of it come from QLineEdit itself; the AT-SPI test sees them on the bus.)
void AccessibleEditTest::editsLikeQtsOwnInterface() {
    // Runs one fixed series of edits and returns the state after each step. It sets the starting
    // text itself, so both fields begin with 22.86.
    const auto run = [](LabelledField& field) {
        field.edit->setReadOnly(false);
        field.edit->setText(QStringLiteral("22.86"));
        QAccessibleInterface* accessible = field.accessible();
        QAccessibleTextInterface* text = accessible->textInterface();
        QAccessibleEditableTextInterface* editable = accessible->editableTextInterface();
        QStringList states;
        // Records the text, the caret and the selection as the interface reports them, so a
        // difference shows at the step that caused it.
        const auto note = [&] {
            int start = 0, end = 0;
            text->selection(0, &start, &end);
            states << QStringLiteral("%1|%2|%3-%4")
                          .arg(field.edit->text())
                          .arg(text->cursorPosition())
                          .arg(start)
                          .arg(end);
        };
        text->setCursorPosition(5);
        note();
        // The text goes from "22.86" to "22.860", then to "2.860" when the first character is
        // deleted. Replacing [1, 3), which is ".8", with "3" gives "2360".
        editable->insertText(5, QStringLiteral("0"));
        note();
        editable->deleteText(0, 1);
        note();
        editable->replaceText(1, 3, QStringLiteral("3"));
        note();
        // Asks for characters 1 and 2 of "2360"; addSelection then asks for 0 and 1 while that
        // selection still exists.
        text->setSelection(0, 1, 3);
        note();
        text->addSelection(0, 2);
        note();
        text->removeSelection(0);
        note();
        accessible->setText(QAccessible::Value, QStringLiteral("10.16"));
        note();
        // Not an edit; the recorded state shows whether scrolling moves the caret or the selection
        // differently.
        text->scrollToSubstring(1, 3);
        note();
        return states;
    };
    const QStringList qts = run(*m_qts);
    QCOMPARE(run(*m_ours), qts);
    // The edits did something: the last text set is there.
    QVERIFY(qts.last().startsWith(QStringLiteral("10.16|")));
}

void AccessibleEditTest::placesEachCharacterWhereItIsDrawn_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cursor");
    QTest::newRow("22.86, caret at the start") << "22.86" << 0;
    QTest::newRow("22.86, caret at the end") << "22.86" << 5;
    QTest::newRow("full-width, caret inside") << "２２．８６" << 2;
    // The caret at 100 of 405 characters forces the field to scroll, so characters lie out of view
    // and the check must cope with that.
    QTest::newRow("scrolled to the end of a long number") << pastedNumber() << 100;
}

// A character's rectangle is where the field draws it: the point a quarter into it is that
// character's offset, and the rectangles follow one another without gaps.
void AccessibleEditTest::placesEachCharacterWhereItIsDrawn() {
    QFETCH(QString, text);
    QFETCH(int, cursor);
    QLineEdit* edit = m_ours->edit;
    edit->setReadOnly(false);
    edit->setText(text);
    edit->setCursorPosition(cursor);
    QAccessibleTextInterface* accessible = m_ours->accessible()->textInterface();
    // In screen coordinates, as characterRect and offsetAtPoint use them.
    const QRect field(edit->mapToGlobal(edit->contentsRect().topLeft()),
                      edit->contentsRect().size());

    QRect previous;
    int shown = 0;
    for (int offset = 0; offset < text.size(); ++offset) {
        const QRect character = accessible->characterRect(offset);
        // Characters scrolled out of view must have a valid rectangle too.
        QVERIFY2(character.isValid(), qPrintable(QString::number(offset)));
        // Within a pixel: each edge is rounded on its own.
        if (previous.isValid())
            QVERIFY2(std::abs(character.left() - (previous.right() + 1)) <= 1,
                     qPrintable(QStringLiteral("%1 starts at %2, after %3")
                                    .arg(offset)
                                    .arg(character.left())
                                    .arg(previous.right())));
        // Kept before the visibility check, so the rectangles are also compared across characters
        // that are out of view.
        previous = character;
        // A quarter in is well left of the middle, so a lookup that rounds to the nearest caret
        // position still gives this character: from 10 with width 8 the point is at 12.
        const QPoint inside(character.left() + character.width() / 4, character.center().y());
        if (!field.contains(inside))
            continue; // scrolled out of view
        ++shown;
        QCOMPARE(accessible->offsetAtPoint(inside), offset);
        QVERIFY(field.contains(QPoint(character.left(), character.top())));
    }
    // Without this the test would pass even if every character had been skipped as out of view.
    QVERIFY(shown > 0);
    // The offset behind the last character is a caret position but holds no character, so it has
    // no rectangle.
    QVERIFY(!accessible->characterRect(static_cast<int>(text.size())).isValid());
}

QTEST_MAIN(AccessibleEditTest)
#include "accessible_edit_test.moc"
