/*
 * Works the main window as a user does, with typed keys, pasted text, Tab, Enter and mouse clicks,
 * and checks what the user gets back. Each test starts with a fresh, active window from init().
 * The calculation tests fill Text1 to Text4, press Command1, and then compare the boxes caught by
 * a MessageBoxRecorder and the texts of Text5 to Text11. Other tests hold the window against
 * tables of places, captions, accessible names and translations. Numbers are read by the system
 * locale's rules, so some tests depend on the locale they run in, which environment variables can
 * pin.
 */
#include "message_box_recorder.h"

#include "ui/main_window.h"
#include "ui/settings.h"
#include "ui/start_up.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QTranslator>

#include <memory>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using varnoke::MainWindow;

namespace {

const QString kTitle = QStringLiteral("------温馨提示------");
const QString kNotice = QStringLiteral("程序中增益指标输入为无量纲的呦~~别搞错了喔~~");
const QString kWarnA = QStringLiteral("长边（a）输入有误，请检查！");
const QString kWarnB = QStringLiteral("宽边（b）输入有误，请检查！");
const QString kWarnFreq = QStringLiteral("工作频率（Freq）输入有误，请检查！");
// The opening bracket here is full-width, while the caption of Label9 has an ASCII one. Both are
// compared exactly, so neither can be copied from the other.
const QString kWarnGain = QStringLiteral("增益指标（Gain）输入有误，请检查！");
// Stands for a box whose wording the calculation core chooses.
const QString kAnyText = QStringLiteral("*");

// Text7 follows the button, ahead of Text5 and Text6, so the order can't be derived from the
// numbers in the names.
const QStringList kFocusOrder = {"Text1", "Text2", "Text3", "Text4", "Command1", "Text7",
                                 "Text5", "Text6", "Text8", "Text9", "Text10",   "Text11"};
// In the order of the numbers, not of the focus. Expected results are matched to it by index: 0 is
// Text5, 2 is Text7, 6 is Text11.
const QStringList kResultFields = {"Text5", "Text6", "Text7", "Text8", "Text9", "Text10", "Text11"};
// By position: the first text goes to Text1, the fourth to Text4.
const QStringList kWorkedInputs = {"22.86", "10.16", "10", "100"};
// Text5 ... Text11 of the worked example (a 22.86, b 10.16, freq 10, gain 100).
const QStringList kWorkedResults = {"135",
                                    "104.022840396592",
                                    "168.21",
                                    "202.5",
                                    "180.345855402915",
                                    "1.08627103856706",
                                    "162.731321095759"};

// Keys for Latin-1 characters; the others arrive as an input method commits them, which is how
// full-width forms and native digits reach a field.
void typeText(QWidget* widget, const QString& text) {
    // Goes by UTF-16 unit, which is a whole character for the digits, signs and letters the tests
    // type.
    for (QChar c : text) {
        // In "1Ｅ２" the "1" is U+0031 and becomes a key click, while "Ｅ" (U+FF25) and "２" (U+FF12)
        // are committed as text.
        if (c.unicode() < 0x100) {
            QTest::keyClick(widget, c.toLatin1());
            continue;
        }
        QInputMethodEvent commit;
        commit.setCommitString(QString(c));
        // sendEvent() delivers at once, which keeps the characters in order, and leaves ownership
        // here, so the event can live on the stack.
        QCoreApplication::sendEvent(widget, &commit);
    }
}

// One message box a data row expects. A row lists its boxes in the order they appear.
struct ExpectedBox {
    QMessageBox::Icon icon;
    QString text;
};

} // namespace

// Needed for QList<ExpectedBox> to be a test data column. The macro must stand at global scope, so
// it comes after the unnamed namespace.
Q_DECLARE_METATYPE(ExpectedBox)

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startsEmptyWithFocusInText1();
    void editFieldsAreEditableWithoutLengthLimit_data();
    void editFieldsAreEditableWithoutLengthLimit();
    void tabWalksTheListedOrderAndWraps();
    void enterInAnInputFieldDoesNothing_data();
    void enterInAnInputFieldDoesNothing();
    void enterOnTheFocusedButtonPressesIt_data();
    void enterOnTheFocusedButtonPressesIt();
    void windowFrame();
    void controlsSitAtTheirTabledPlaces_data();
    void controlsSitAtTheirTabledPlaces();
    void resizingMovesNothingAndMaximizingIsUndone();
    void fieldsDrawOverLabelsTheyOverlap_data();
    void fieldsDrawOverLabelsTheyOverlap();
    void calculateThroughTheWidgets_data();
    void calculateThroughTheWidgets();
    void laterClicksKeepOrReplaceResults();
    void systemLocaleNumbers();
    void fieldsAreNamedByTheirLabels_data();
    void fieldsAreNamedByTheirLabels();
    void picturesSayWhatTheyShow_data();
    void picturesSayWhatTheyShow();
    void resultToolTipsFollowTheText();
    void qtTextsFollowTheUiLanguage_data();
    void qtTextsFollowTheUiLanguage();
    void formsOfTheSystemLocale_data();
    void formsOfTheSystemLocale();

private:
    // With the default type it finds any widget by its name; a narrower type also requires the
    // control to be of that class.
    template <typename T = QWidget> T* control(const QString& name) const {
        T* widget = m_window->findChild<T*>(name);
        // QVERIFY can't be used here, since it returns without a value. A wrong name therefore
        // ends the whole test program with a message, and callers can use the pointer without a
        // check.
        if (!widget)
            qFatal("no control named %s", qPrintable(name));
        return widget;
    }
    QLineEdit* field(const QString& name) const { return control<QLineEdit>(name); }
    void typeInputs(const QStringList& texts);
    void pasteInputs(const QStringList& texts);
    // Its callers have a MessageBoxRecorder in scope before the click, since a calculation reports
    // through message boxes.
    void clickCalculate() { QTest::mouseClick(control<QPushButton>("Command1"), Qt::LeftButton); }
    QStringList resultTexts() const;

    // Replaced for each test and data row, so that no text, focus or window state carries over.
    std::unique_ptr<MainWindow> m_window;
};

void MainWindowTest::init() {
    m_window = std::make_unique<MainWindow>();
    m_window->show();
    // Waits for an active window, not just a visible one: QApplication::focusWidget() gives null
    // while no window is active, and the focus tests would fail.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void MainWindowTest::cleanup() {
    m_window.reset();
}

// Replaces as many inputs as there are texts, counting from Text1. With {"22.86", "x"} Text3 and
// Text4 keep what they have.
void MainWindowTest::typeInputs(const QStringList& texts) {
    for (int i = 0; i < texts.size(); ++i) {
        QLineEdit* edit = field(QStringLiteral("Text%1").arg(i + 1));
        edit->clear();
        typeText(edit, texts[i]);
        // Shows that each character got through, so that a later mismatch isn't blamed on the
        // calculation. A failed comparison returns from this helper only, and the test is marked
        // as failed.
        QCOMPARE(edit->text(), texts[i]);
    }
}

// Through the clipboard, as a spreadsheet cell arrives, line break and all.
void MainWindowTest::pasteInputs(const QStringList& texts) {
    for (int i = 0; i < texts.size(); ++i) {
        QLineEdit* edit = field(QStringLiteral("Text%1").arg(i + 1));
        edit->clear();
        QGuiApplication::clipboard()->setText(texts[i]);
        // Uses the field's own paste command, so the text takes the same way in as a user's paste,
        // which setText() would bypass.
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        // The field must keep "10.16\r\n" whole; dealing with the line break is left to the code
        // that reads the number.
        QCOMPARE(edit->text(), texts[i]);
    }
}

// The texts in the order of kResultFields, ready to compare with kWorkedResults or an edited copy
// of it.
QStringList MainWindowTest::resultTexts() const {
    QStringList texts;
    for (const QString& name : kResultFields)
        texts << field(name)->text();
    return texts;
}

void MainWindowTest::startsEmptyWithFocusInText1() {
    for (int i = 1; i <= 11; ++i) {
        const QString name = QStringLiteral("Text%1").arg(i);
        QVERIFY2(field(name)->text().isEmpty(), qPrintable(name));
    }
    // The focus comes from the window itself; init() sets none.
    QCOMPARE(QApplication::focusWidget(), field("Text1"));
}

void MainWindowTest::editFieldsAreEditableWithoutLengthLimit_data() {
    QTest::addColumn<QString>("name");
    for (int i = 1; i <= 11; ++i) {
        const QString name = QStringLiteral("Text%1").arg(i);
        // The field's name is also the row's name, so a failure report tells which field it was.
        QTest::newRow(qPrintable(name)) << name;
    }
}

void MainWindowTest::editFieldsAreEditableWithoutLengthLimit() {
    QFETCH(QString, name);
    QLineEdit* edit = field(name);
    // Holds for the result fields too: the user may type over a result, as
    // laterClicksKeepOrReplaceResults() does.
    QVERIFY(!edit->isReadOnly());
    QVERIFY(edit->hasFrame());
    QCOMPARE(edit->echoMode(), QLineEdit::Normal);
    // A flag test, because the alignment value also carries the vertical part.
    QVERIFY(edit->alignment() & Qt::AlignLeft);

    // Past QLineEdit's default limit of 32767 characters, both typed and written.
    const QString longText(40000, u'7');
    edit->setText(longText);
    QCOMPARE(edit->text().size(), longText.size());
    // setText() leaves the cursor at the end, so the keys append: 40000 characters written plus 2
    // typed make 40002. At a limit the keys would add nothing.
    QTest::keyClicks(edit, "12");
    QCOMPARE(edit->text().size(), longText.size() + 2);
}

void MainWindowTest::tabWalksTheListedOrderAndWraps() {
    QStringList visited;
    // One Tab per entry: twelve names are noted, and the twelfth Tab must lead from Text11 back to
    // Text1. A label or picture that took the focus would show up in the list.
    for (int i = 0; i < kFocusOrder.size(); ++i) {
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused);
        visited << focused->objectName();
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    QCOMPARE(visited, kFocusOrder);
    QCOMPARE(QApplication::focusWidget(), field("Text1"));

    // Backwards from the first field wraps to the last one.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), field("Text11"));
}

void MainWindowTest::enterInAnInputFieldDoesNothing_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("key");
    // Return is the main key and Enter the one on the keypad. Qt reports them as different keys,
    // so four fields give eight rows.
    for (const char* name : {"Text1", "Text2", "Text3", "Text4"}) {
        QTest::addRow("%s Return", name) << QString::fromLatin1(name) << int(Qt::Key_Return);
        QTest::addRow("%s Enter", name) << QString::fromLatin1(name) << int(Qt::Key_Enter);
    }
}

void MainWindowTest::enterInAnInputFieldDoesNothing() {
    QFETCH(QString, name);
    QFETCH(int, key);
    // Valid inputs, so that a calculation, had one started, would show its notice.
    typeInputs({"22.86", "10.16", "10", "100"});
    MessageBoxRecorder recorder;
    // Counts presses of the button apart from their effect, so a press that led to no box would
    // still be seen.
    QSignalSpy clicks(control<QPushButton>("Command1"), &QPushButton::clicked);

    field(name)->setFocus();
    QTest::keyClick(field(name), Qt::Key(key));
    // Gives anything the key might have queued the time to run before the checks for nothing.
    QTest::qWait(50);

    QCOMPARE(clicks.count(), 0);
    QCOMPARE(recorder.boxes().size(), 0);
    // Seven empty strings, one per result field.
    QCOMPARE(resultTexts(), QStringList(kResultFields.size(), QString()));
    QCOMPARE(QApplication::focusWidget(), field(name));
}

void MainWindowTest::enterOnTheFocusedButtonPressesIt_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Enter") << int(Qt::Key_Enter);
}

void MainWindowTest::enterOnTheFocusedButtonPressesIt() {
    QFETCH(int, key);
    // Leaves the focus alone: the keys are sent straight to each field, so the test sets the focus
    // itself below.
    typeInputs(kWorkedInputs);
    MessageBoxRecorder recorder;
    auto* button = control<QPushButton>("Command1");
    QSignalSpy clicks(button, &QPushButton::clicked);

    // Reached the way a keyboard user reaches it.
    field("Text4")->setFocus();
    // Text4 is followed by Command1 in kFocusOrder.
    QTest::keyClick(field("Text4"), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), button);
    QTest::keyClick(button, Qt::Key(key));

    QCOMPARE(clicks.count(), 1);
    QCOMPARE(recorder.boxes().size(), 1);
    QCOMPARE(recorder.boxes()[0].text, kNotice);
    QCOMPARE(resultTexts(), kWorkedResults);
}

void MainWindowTest::windowFrame() {
    QCOMPARE(m_window->objectName(), QStringLiteral("Form1"));
    QVERIFY(m_window->isWindow());
    // In a QDialog, Enter in a field can press a default button, which
    // enterInAnInputFieldDoesNothing() rules out.
    QVERIFY(!m_window->inherits("QDialog"));
    QCOMPARE(m_window->size(), QSize(665, 732));
    QCOMPARE(m_window->windowTitle(),
             QStringLiteral("Varnoke---") + QString::fromUtf8(varnoke::settings::captionCredit));
    // An icon that failed to load gives a null pixmap.
    QVERIFY(!m_window->windowIcon().pixmap(32).isNull());

    const Qt::WindowFlags flags = m_window->windowFlags();
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    // Without it the platform adds the buttons a plain window has, maximize among them.
    QVERIFY(flags & Qt::CustomizeWindowHint);
    // The border stays sizable: no fixed size.
    QVERIFY(m_window->minimumSize() != m_window->maximumSize());
#ifdef Q_OS_WIN
    // Under another platform plugin, such as offscreen, winId() is no real window handle and the
    // style can't be asked for.
    if (QGuiApplication::platformName() == QLatin1String("windows")) {
        // What Windows draws the frame from: a sizing border, minimize, and maximize greyed out.
        const LONG_PTR style =
            GetWindowLongPtrW(reinterpret_cast<HWND>(m_window->winId()), GWL_STYLE);
        QVERIFY(style & WS_THICKFRAME);
        QVERIFY(style & WS_MINIMIZEBOX);
        QVERIFY(style & WS_SYSMENU);
        QVERIFY(!(style & WS_MAXIMIZEBOX));
    }
#endif

    // Not the default button while the focus is in a field.
    QVERIFY(!control<QPushButton>("Command1")->isDefault());
}

// One row per control. The row's name is the control's object name, which the test reads back with
// currentDataTag().
void MainWindowTest::controlsSitAtTheirTabledPlaces_data() {
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("twips");

    // Typed from the window's layout description, independently of the program's own table.
    const auto row = [](const char* name, const char* parent, const char* kind, const char* caption,
                        int left, int top, int width, int height) {
        QTest::newRow(name) << QString::fromUtf8(parent) << QString::fromUtf8(kind)
                            << QString::fromUtf8(caption) << QRect(left, top, width, height);
    };
    row("Label1", "Form1", "label", "本程序中增益计算按照公式：", 1320, 360, 2535, 375);
    row("Image1", "Form1", "picture", "", 4080, 120, 1275, 660);
    row("Label2", "Form1", "label", "，其中S=A*B，v为口径效率，G为无量纲", 5640, 360, 3855, 375);
    row("Image3", "Form1", "picture", "", 1200, 840, 7695, 5205);
    row("Frame1", "Form1", "frame", "馈电波导尺寸", 840, 6360, 2895, 1335);
    row("Frame2", "Form1", "frame", "参数设置", 3840, 6360, 5055, 1335);
    row("Frame3", "Form1", "frame", "未修正结果", 840, 7920, 2895, 1815);
    row("Frame4", "Form1", "frame", "修正结果", 3960, 7920, 5055, 1815);
    row("Frame5", "Form1", "frame", "CopyRight", 840, 9840, 8175, 855);

    // Places inside a frame count from the frame's corner, not the window's, just as
    // QWidget::geometry() counts from the parent.
    row("Label3", "Frame1", "label", "长边（a）：", 120, 360, 1095, 255);
    row("Text1", "Frame1", "edit", "", 1200, 360, 735, 270);
    row("Label5", "Frame1", "label", "mm", 2040, 360, 495, 255);
    row("Label4", "Frame1", "label", "宽边（b）：", 120, 840, 1215, 255);
    row("Text2", "Frame1", "edit", "", 1200, 840, 735, 270);
    row("Label6", "Frame1", "label", "mm", 2040, 840, 615, 255);

    row("Label7", "Frame2", "label", "工作频率（Freq）：", 240, 240, 1695, 255);
    row("Text3", "Frame2", "edit", "", 1800, 240, 735, 390);
    row("Label8", "Frame2", "label", "GHz", 2760, 240, 375, 255);
    // The caption mixes an ASCII opening bracket with a full-width closing one; the comparison is
    // exact.
    row("Label9", "Frame2", "label", "增益指标(Gain）：", 240, 720, 1695, 255);
    row("Text4", "Frame2", "edit", "", 1800, 720, 735, 390);
    // Reaches from 2640 to 3975 twips, past the left edge of Command1 at 3720.
    // fieldsDrawOverLabelsTheyOverlap() checks which of the two is on top.
    row("Label10", "Frame2", "label", "（无量纲）", 2640, 720, 1335, 375);
    row("Command1", "Frame2", "button", "开始计算", 3720, 360, 1095, 735);

    row("Label17", "Frame3", "label", "RH：", 120, 240, 495, 255);
    row("Text8", "Frame3", "edit", "", 480, 240, 615, 390);
    row("Label19", "Frame3", "label", "mm", 1200, 240, 255, 375);
    row("Label18", "Frame3", "label", "RE：", 1560, 240, 495, 255);
    row("Text9", "Frame3", "edit", "", 1920, 240, 615, 375);
    row("Label20", "Frame3", "label", "mm", 2640, 240, 135, 375);
    row("Text10", "Frame3", "edit", "", 1560, 720, 975, 375);
    row("Label21", "Frame3", "label", "需要修正的RH/RE：", 120, 840, 1575, 375);
    row("Label13", "Frame3", "label", "喇叭长(L)未修正：", 120, 1320, 1575, 375);
    row("Text7", "Frame3", "edit", "", 1680, 1320, 735, 390);
    row("Label16", "Frame3", "label", "mm", 2520, 1320, 255, 375);

    row("Image2", "Frame4", "picture", "", 3360, 240, 1170, 1200);
    row("Text5", "Frame4", "edit", "", 1080, 240, 735, 375);
    row("Label11", "Frame4", "label", "长边(A)：", 240, 360, 975, 375);
    row("Label14", "Frame4", "label", "mm", 1920, 360, 255, 375);
    row("Text6", "Frame4", "edit", "", 1080, 840, 735, 390);
    row("Label12", "Frame4", "label", "宽边(B)：", 240, 840, 855, 375);
    row("Label15", "Frame4", "label", "mm", 1920, 840, 375, 375);
    row("Text11", "Frame4", "edit", "", 1800, 1200, 975, 375);
    row("Label22", "Frame4", "label", "喇叭长(L)修正结果：", 120, 1320, 1815, 375);
    row("Label23", "Frame4", "label", "mm", 2880, 1320, 615, 255);

    // The one caption taken from the settings, so a change of the credit text needs no change
    // here.
    row("Label24", "Frame5", "label", varnoke::settings::creditLineText, 1080, 360, 5895, 375);
}

void MainWindowTest::controlsSitAtTheirTabledPlaces() {
    QFETCH(QString, parent);
    QFETCH(QString, kind);
    QFETCH(QString, caption);
    QFETCH(QRect, twips);
    const QString name = QString::fromLatin1(QTest::currentDataTag());

    const QList<QWidget*> matches = m_window->findChildren<QWidget*>(name);
    // A second widget of the same name would make lookups by name ambiguous.
    QCOMPARE(matches.size(), 1);
    QWidget* widget = matches.front();
    QVERIFY(widget->parentWidget());
    QCOMPARE(widget->parentWidget()->objectName(), parent);
    // 15 twips make a pixel. Label1's 1320, 360, 2535, 375 become 88, 24, 169, 25. The values in
    // the table all divide evenly, so nothing is lost to rounding.
    QCOMPARE(widget->geometry(),
             QRect(twips.x() / 15, twips.y() / 15, twips.width() / 15, twips.height() / 15));
    // True only if the parents are shown as well.
    QVERIFY(widget->isVisible());

    if (kind == "label") {
        auto* label = qobject_cast<QLabel*>(widget);
        QVERIFY(label);
        QCOMPARE(label->text(), caption);
        QVERIFY(label->alignment() & Qt::AlignLeft);
        QVERIFY(!label->wordWrap());
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
        // Label24 is left out because it has a font of its own, underlined and with other faces.
        if (name != QStringLiteral("Label24"))
            QCOMPARE(label->font(), m_window->font());
    } else if (kind == "frame") {
        auto* frame = qobject_cast<QGroupBox*>(widget);
        QVERIFY(frame);
        QCOMPARE(frame->title(), caption);
        QCOMPARE(frame->focusPolicy(), Qt::NoFocus);
    } else if (kind == "edit") {
        QVERIFY(qobject_cast<QLineEdit*>(widget));
    } else if (kind == "button") {
        auto* button = qobject_cast<QPushButton*>(widget);
        QVERIFY(button);
        QCOMPARE(button->text(), caption);
    } else {
        // Also catches a misspelt kind in the table, which would otherwise pass as a picture.
        QCOMPARE(kind, QStringLiteral("picture"));
        // A picture must be neither a label nor a button, so a widget of either class fails even
        // if it shows the right image.
        QVERIFY(!widget->inherits("QLabel") && !widget->inherits("QAbstractButton"));
        QCOMPARE(widget->focusPolicy(), Qt::NoFocus);
    }
}

void MainWindowTest::resizingMovesNothingAndMaximizingIsUndone() {
    // Takes in the controls inside the frames too. The list is made once, so both snapshots have
    // the same order and can be compared directly.
    const QList<QWidget*> controls = m_window->findChildren<QWidget*>();
    const auto geometries = [&] {
        QList<QRect> rects;
        for (const QWidget* widget : controls)
            rects << widget->geometry();
        return rects;
    };
    const QList<QRect> before = geometries();

    // The border is sizable, but the controls stay where they are.
    for (const QSize size : {QSize(900, 1000), QSize(300, 200), QSize(665, 732)}) {
        m_window->resize(size);
        // A resize passes through the window system and may arrive later, so the comparison is
        // retried.
        QTRY_COMPARE(m_window->size(), size);
        QCOMPARE(geometries(), before);
    }

    // As a window manager does on a title-bar double-click: the state changes, then is undone.
    m_window->setWindowState(Qt::WindowMaximized);
    QTRY_VERIFY(!m_window->windowState().testFlag(Qt::WindowMaximized));
    // The loop ended at this size, so this is what the window has to come back to.
    QTRY_COMPARE(m_window->size(), QSize(665, 732));
    QCOMPARE(geometries(), before);

    // Other states are the user's to choose.
    m_window->setWindowState(Qt::WindowMinimized);
    // Lets a reaction to the new state run first. If the window undid this state too, it would
    // show in the next check.
    QCoreApplication::processEvents();
    QVERIFY(m_window->windowState().testFlag(Qt::WindowMinimized));
}

void MainWindowTest::fieldsDrawOverLabelsTheyOverlap_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("label");
    QTest::newRow("Text10 over Label21") << "Text10"
                                         << "Label21";
    QTest::newRow("Text5 over Label11") << "Text5"
                                        << "Label11";
    QTest::newRow("Text11 over Label22") << "Text11"
                                         << "Label22";
    QTest::newRow("Command1 over Label10") << "Command1"
                                           << "Label10";
}

void MainWindowTest::fieldsDrawOverLabelsTheyOverlap() {
    // This local name hides the member function field(), which is why the controls are fetched
    // with control().
    QFETCH(QString, field);
    QFETCH(QString, label);
    QWidget* over = control(field);
    QWidget* under = control(label);
    // Both are children of the same parent, so their rectangles share one coordinate system.
    // Text10 (104, 48, 65, 25) and Label21 (8, 56, 105, 25) meet in (104, 56, 9, 17), whose centre
    // is (108, 64).
    const QRect shared = over->geometry() & under->geometry();
    // Without an overlap there is no shared point to ask about, and the check below would prove
    // nothing.
    QVERIFY(!shared.isEmpty());
    // The topmost child at a shared point is the field.
    QCOMPARE(over->parentWidget()->childAt(shared.center()), over);
}

void MainWindowTest::calculateThroughTheWidgets_data() {
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QList<ExpectedBox>>("boxes");
    QTest::addColumn<QStringList>("results"); // Text5 ... Text11

    // Each row has a new window, so results that weren't written are empty.
    const QStringList untouched(7, QString());
    // The rows write numbers with a point and expect results with one, so they need a system
    // locale whose decimal separator is the point.
    QTest::newRow("worked example")
        << kWorkedInputs << QList<ExpectedBox>{{QMessageBox::Information, kNotice}}
        << kWorkedResults;
    QTest::newRow("worked example in full-width forms")
        << QStringList{"２２．８６", "１０．１６", "１０", "１００"}
        << QList<ExpectedBox>{{QMessageBox::Information, kNotice}} << kWorkedResults;
    QTest::newRow("worked example with Chinese full stops")
        << QStringList{"22。86", "１０。１６", "1e1", "１Ｅ２"}
        << QList<ExpectedBox>{{QMessageBox::Information, kNotice}} << kWorkedResults;
    QTest::newRow("full-width unit")
        << QStringList{"22.86", "10.16", "１０ＧＨｚ", "100"}
        << QList<ExpectedBox>{{QMessageBox::Warning, kWarnFreq}} << untouched;
    // A group needs three digits after the comma, so "1,00" is refused and not read as 1 or 100.
    QTest::newRow("comma before two digits")
        << QStringList{"22.86", "10.16", "10", "1,00"}
        << QList<ExpectedBox>{{QMessageBox::Warning, kWarnGain}} << untouched;
    // Four inputs are wrong but one box is expected: the first bad input, in the order a, b,
    // frequency, gain, ends the run.
    QTest::newRow("all empty") << QStringList{"", "", "", ""}
                               << QList<ExpectedBox>{{QMessageBox::Warning, kWarnA}} << untouched;
    QTest::newRow("b not a number, freq empty")
        << QStringList{"22.86", "x", "", ""} << QList<ExpectedBox>{{QMessageBox::Warning, kWarnB}}
        << untouched;
    QTest::newRow("frequency with its unit")
        << QStringList{"22.86", "10.16", "10GHz", "100"}
        << QList<ExpectedBox>{{QMessageBox::Warning, kWarnFreq}} << untouched;
    // The gain is the digit 1 followed by two capital letters O, not zeros.
    QTest::newRow("gain with a letter")
        << QStringList{"22.86", "10.16", "10", "1OO"}
        << QList<ExpectedBox>{{QMessageBox::Warning, kWarnGain}} << untouched;
    // Zero is a number, so the inputs pass and the notice appears. The run then stops with a
    // warning after Text5 has been written, which leaves the six other results empty.
    QTest::newRow("gain 0 stops after A")
        << QStringList{"22.86", "10.16", "10", "0"}
        << QList<ExpectedBox>{{QMessageBox::Information, kNotice}, {QMessageBox::Warning, kAnyText}}
        << QStringList{"0", "", "", "", "", "", ""};
}

void MainWindowTest::calculateThroughTheWidgets() {
    QFETCH(QStringList, inputs);
    QFETCH(QList<ExpectedBox>, boxes);
    QFETCH(QStringList, results);

    typeInputs(inputs);
    MessageBoxRecorder recorder;
    clickCalculate();

    // Comes before the loop because a mismatch ends the test here, so the index below stays within
    // both lists.
    QCOMPARE(recorder.boxes().size(), boxes.size());
    for (int i = 0; i < boxes.size(); ++i) {
        const MessageBoxRecorder::Box& box = recorder.boxes()[i];
        QCOMPARE(box.title, kTitle);
        QCOMPARE(box.icon, boxes[i].icon);
        if (boxes[i].text == kAnyText)
            QVERIFY(!box.text.isEmpty());
        else
            QCOMPARE(box.text, boxes[i].text);
        // QCOMPARE wants the same type on both sides, hence the wrapping of the single button in
        // the flags type.
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        // The box must belong to the window, not stand on its own.
        QCOMPARE(box.owner, m_window.get());
    }
    QCOMPARE(resultTexts(), results);
    // A written result shows its leading digits, not its tail.
    for (int i = 0; i < results.size(); ++i) {
        // An empty field has its cursor at 0 in any case, so only written results are checked.
        if (!results[i].isEmpty())
            QCOMPARE(field(kResultFields[i])->cursorPosition(), 0);
    }
    // The inputs are read, never rewritten.
    for (int i = 0; i < inputs.size(); ++i)
        QCOMPARE(field(QStringLiteral("Text%1").arg(i + 1))->text(), inputs[i]);
}

void MainWindowTest::laterClicksKeepOrReplaceResults() {
    const QStringList& workedResults = kWorkedResults;
    MessageBoxRecorder recorder;
    typeInputs({"22.86", "10.16", "10", "100"});
    clickCalculate();
    QCOMPARE(resultTexts(), workedResults);

    // The user may type over a result; a failed click leaves that and every other result.
    field("Text7")->selectAll();
    // The selected text is replaced by the first key, so the field holds "mine" alone.
    QTest::keyClicks(field("Text7"), "mine");
    // Text3 and Text4 keep their valid values, which leaves b as the only bad input.
    typeInputs({"22.86", "x"});
    // Drops the boxes of the earlier click, so the count covers the next one only.
    recorder.clear();
    clickCalculate();
    QCOMPARE(recorder.boxes().size(), 1);
    QCOMPARE(recorder.boxes()[0].text, kWarnB);
    QStringList edited = workedResults;
    // Index 2 is Text7. The other six keep the results of the first click.
    edited[2] = "mine";
    QCOMPARE(resultTexts(), edited);

    // A stop after A replaces A only.
    typeInputs({"22.86", "10.16", "10", "0"});
    recorder.clear();
    clickCalculate();
    QCOMPARE(recorder.boxes().size(), 2);
    // Builds on the list from before, so "mine" in Text7 must survive this click as well.
    edited[0] = "0";
    QCOMPARE(resultTexts(), edited);

    // A good click shows the notice again and writes everything afresh.
    typeInputs({"22.86", "10.16", "10", "100"});
    recorder.clear();
    clickCalculate();
    QCOMPARE(recorder.boxes().size(), 1);
    QCOMPARE(recorder.boxes()[0].text, kNotice);
    // "mine" and the "0" are gone: a full run overwrites all seven fields.
    QCOMPARE(resultTexts(), workedResults);
}

void MainWindowTest::systemLocaleNumbers() {
    const QString decimal = QLocale::system().decimalPoint();
    // Set from outside to say which separator the run is meant to have. A run under the wrong
    // locale then fails and doesn't pass by testing something else. Unset, any separator is
    // accepted.
    const QString wanted = qEnvironmentVariable("VARNOKE_TEST_DECIMAL_SEPARATOR");
    if (!wanted.isEmpty())
        QCOMPARE(decimal, wanted);

    MessageBoxRecorder recorder;
    // Takes its text by value, since replace() changes it in place. With a decimal comma, "22.86"
    // becomes "22,86".
    const auto local = [&](QString text) {
        return text.replace(u'.', decimal);
    };
    // Whole numbers have no separator and need no conversion.
    typeInputs({local("22.86"), local("10.16"), "10", "100"});
    clickCalculate();
    QCOMPARE(recorder.boxes().size(), 1);
    QCOMPARE(recorder.boxes()[0].icon, QMessageBox::Information);
    QCOMPARE(field("Text6")->text(), local("104.022840396592"));
    QCOMPARE(field("Text11")->text(), local("162.731321095759"));

    if (decimal != QStringLiteral(".")) {
        // Where the period groups digits, "22.86" is not a number.
        typeInputs({"22.86", local("10.16"), "10", "100"});
        recorder.clear();
        clickCalculate();
        QCOMPARE(recorder.boxes().size(), 1);
        QCOMPARE(recorder.boxes()[0].text, kWarnA);
    }
}

void MainWindowTest::fieldsAreNamedByTheirLabels_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    const auto row = [](const char* field, const char* label, const char* name,
                        const char* description) {
        // The row carries the field's name, and the test fetches the edit field by it.
        QTest::newRow(field) << QString::fromLatin1(label) << QString::fromUtf8(name)
                             << QString::fromUtf8(description);
    };
    row("Text1", "Label3", "长边（a）：", "mm");
    row("Text2", "Label4", "宽边（b）：", "mm");
    row("Text3", "Label7", "工作频率（Freq）：", "GHz");
    // The description is the bare word, without the brackets that the caption of Label10 puts
    // around it.
    row("Text4", "Label9", "增益指标(Gain）：", "无量纲");
    row("Text5", "Label11", "长边(A)：", "mm");
    row("Text6", "Label12", "宽边(B)：", "mm");
    row("Text7", "Label13", "喇叭长(L)未修正：", "mm");
    row("Text8", "Label17", "RH：", "mm");
    row("Text9", "Label18", "RE：", "mm");
    // A ratio has no unit, so the description has to be empty.
    row("Text10", "Label21", "需要修正的RH/RE：", "");
    row("Text11", "Label22", "喇叭长(L)修正结果：", "mm");
}

void MainWindowTest::fieldsAreNamedByTheirLabels() {
    QFETCH(QString, label);
    QFETCH(QString, name);
    QFETCH(QString, description);
    QLineEdit* edit = field(QString::fromLatin1(QTest::currentDataTag()));

    // The name comes from the label itself, not from a copy of its caption.
    QCOMPARE(control<QLabel>(label)->buddy(), edit);
    // A name set on the field would take precedence over the label's text and could drift away
    // from it.
    QVERIFY(edit->accessibleName().isEmpty());

    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(edit);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::EditableText);
    QCOMPARE(accessible->text(QAccessible::Name), name);
    QCOMPARE(accessible->text(QAccessible::Description), description);
    // Screen readers also learn from the relation which label it is (Qt adds the frame too).
    QList<QObject*> labelledBy;
    // Each entry pairs a related interface with the kind of relation; the objects alone are enough
    // here.
    for (const auto& [other, relation] : accessible->relations(QAccessible::Label))
        labelledBy << other->object();
    QVERIFY(labelledBy.contains(control(label)));
}

void MainWindowTest::picturesSayWhatTheyShow_data() {
    QTest::addColumn<QString>("saying");
    // A part of the name, not the whole of it: the test looks for it with contains().
    QTest::newRow("Image1") << QStringLiteral("增益公式");
    QTest::newRow("Image2") << QStringLiteral("标志");
    QTest::newRow("Image3") << QStringLiteral("角锥喇叭");
}

void MainWindowTest::picturesSayWhatTheyShow() {
    QFETCH(QString, saying);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(
        control(QString::fromLatin1(QTest::currentDataTag())));
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::Graphic);
    // The message gives the full name found, which a failed contains() alone would not show.
    QVERIFY2(accessible->text(QAccessible::Name).contains(saying),
             qPrintable(accessible->text(QAccessible::Name)));
}

void MainWindowTest::resultToolTipsFollowTheText() {
    const auto toolTips = [&](const QStringList& names) {
        QStringList tips;
        for (const QString& name : names)
            tips << field(name)->toolTip();
        return tips;
    };
    // Empty fields have empty tooltips, one for each of the seven.
    QCOMPARE(toolTips(kResultFields), QStringList(kResultFields.size(), QString()));

    MessageBoxRecorder recorder;
    typeInputs(kWorkedInputs);
    clickCalculate();
    QCOMPARE(toolTips(kResultFields), kWorkedResults);
    // Only results outgrow their fields; the inputs are what the user just typed.
    QCOMPARE(toolTips({"Text1", "Text2", "Text3", "Text4"}), QStringList(4, QString()));

    QLineEdit* edit = field("Text6");
    edit->setFocus();
    // Puts the cursor behind the last digit without selecting anything. A written result has its
    // cursor at 0, where the "7" would land in front.
    edit->end(false);
    QTest::keyClicks(edit, "7");
    // The tooltip follows typing as well as calculated results: "104.022840396592" with a "7"
    // added.
    QCOMPARE(edit->toolTip(), QStringLiteral("104.0228403965927"));
    const auto hover = [edit] {
        // Sends the event Qt makes when the mouse rests on a widget, which spares the test the
        // hover delay.
        QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), edit->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(edit, &help);
    };
    hover();
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("104.0228403965927"));
    // The tip has to be gone before the later check that none appears, or this one would be taken
    // for it.
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());

    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QCOMPARE(edit->toolTip(), QString());
    hover();
    // A short wait, so that a tip that does come up has the time to be seen.
    QTest::qWait(20);
    QVERIFY(!QToolTip::isVisible());

    // A stop after A rewrites A only: its tooltip changes, the others keep theirs.
    typeInputs({"22.86", "10.16", "10", "0"});
    recorder.clear();
    clickCalculate();
    QStringList expected = kWorkedResults;
    expected[0] = "0";
    // Text6 was emptied by hand above, and a run that stops after A doesn't fill it again.
    expected[1] = "";
    QCOMPARE(toolTips(kResultFields), expected);
}

void MainWindowTest::qtTextsFollowTheUiLanguage_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<bool>("translated");
    QTest::addColumn<QString>("ok");
    QTest::addColumn<QString>("undo");
    QTest::newRow("zh_CN") << QLocale(QLocale::Chinese, QLocale::China) << true << "确定"
                           << "撤消(&U)";
    // The German button reads "OK" as in English, so the undo text is what shows that the
    // translation is in use.
    QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany) << true << "OK"
                           << "&Rückgängig";
    // Qt has no Swedish translation: its English texts stay.
    QTest::newRow("sv_SE") << QLocale(QLocale::Swedish, QLocale::Sweden) << false << "OK"
                           << "&Undo";
}

void MainWindowTest::qtTextsFollowTheUiLanguage() {
    QFETCH(QLocale, locale);
    QFETCH(bool, translated);
    QFETCH(QString, ok);
    QFETCH(QString, undo);

    // The test owns the translator. Its destructor takes it out of the application, so later tests
    // are back to the untranslated texts.
    std::unique_ptr<QTranslator> translator(varnoke::installQtTranslation(locale));
    QCOMPARE(translator != nullptr, translated);

    MessageBoxRecorder recorder;
    // The box and the menu are both created after the translator is installed, so they pick up its
    // texts from the start.
    m_window->showMessage("prompt", "title", varnoke::MessageIcon::Information);
    QCOMPARE(recorder.boxes().size(), 1);
    QCOMPARE(recorder.boxes()[0].okText, ok);

    // createStandardContextMenu() hands the menu over to its caller, who has to delete it.
    std::unique_ptr<QMenu> menu(field("Text1")->createStandardContextMenu());
    QVERIFY(!menu->actions().isEmpty());
    // An action's text can carry its shortcut after a tab. The first section is the text before
    // it, such as "&Undo".
    QCOMPARE(menu->actions().front()->text().section(u'\t', 0, 0), undo);
}

// Rows for the locale the test runs in (ctest runs it under several); the others are skipped.
void MainWindowTest::formsOfTheSystemLocale_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QString>("warning"); // empty: the worked results

    // Without a warning the row expects a successful calculation.
    const auto row = [](const char* name, const char* locale, const QStringList& inputs,
                        const QString& warning = QString()) {
        QTest::newRow(name) << locale << inputs << warning;
    };
    row("zh_CN pasted cells", "zh_CN", {"22.86\n", "10.16\r\n", "10\r\n", "100"});
    row("zh_CN full-width and full stop", "zh_CN", {"２２。８６", "１０．１６", "１０", "１００"});
    row("zh_CN unit", "zh_CN", {"22.86", "10.16", "10GHz", "100"}, kWarnFreq);
    row("zh_CN comma before one digit", "zh_CN", {"22.86", "10.16", "10", "1,5"}, kWarnGain);
    row("ar_EG native digits", "ar_EG", {"٢٢٫٨٦", "١٠٫١٦", "١٠", "١٠٠"});
    row("ar_EG ASCII point", "ar_EG", {"22.86", "١٠.١٦", "10", "100"});
    // The number is well formed but too large for a double, and it gets the same warning as text
    // that isn't a number.
    row("ar_EG beyond range", "ar_EG", {"١e٩٩٩", "10.16", "10", "100"}, kWarnA);
    row("fa_IR native digits", "fa_IR", {"۲۲٫۸۶", "۱۰.۱۶", "۱۰", "۱۰۰"});
    row("bn_BD native digits", "bn_BD", {"২২.৮৬", "১০.১৬", "১০", "১০০"});
    // The last input reads as 100000 times 10 to the power of -3, which is the worked example's
    // 100. The French and Swiss rows reach it as 1000e-1.
    row("en_IN groups", "en_IN", {"22.86", "10.16", "10", "1,00,000e-3"});
    row("en_IN comma before two digits", "en_IN", {"22.86", "10.16", "10", "1,00"}, kWarnGain);
    row("fr_FR space", "fr_FR", {"22,86", "10,16", "10", "1 000e-1"});
    row("fr_FR empty", "fr_FR", {"22,86", "", "10", "100"}, kWarnB);
    row("de_CH apostrophe", "de_CH", {"22.86", "10。16", "10", "1’000e-1"});
}

void MainWindowTest::formsOfTheSystemLocale() {
    QFETCH(QString, locale);
    QFETCH(QStringList, inputs);
    QFETCH(QString, warning);

    const QString wanted = qEnvironmentVariable("VARNOKE_TEST_LOCALE");
    // Without this check, a run whose locale didn't take effect would skip its rows and look like
    // a success.
    if (!wanted.isEmpty())
        QCOMPARE(QLocale::system().name(), wanted);
    if (QLocale::system().name() != locale)
        QSKIP("for another locale");

    // Pasted, not typed: a line break sent as a key would be the Return key and would not end up
    // in the text.
    pasteInputs(inputs);
    MessageBoxRecorder recorder;
    clickCalculate();
    QCOMPARE(recorder.boxes().size(), 1);
    if (!warning.isEmpty()) {
        QCOMPARE(recorder.boxes()[0].text, warning);
        // A refused input leaves the results as they were, here empty.
        QCOMPARE(resultTexts(), QStringList(7, QString()));
        return;
    }
    QCOMPARE(recorder.boxes()[0].text, kNotice);
    // Only the separator is adapted. Results keep ASCII digits even where the inputs were native
    // ones, so "202.5" is expected as "202٫5" under ar_EG.
    QStringList expected = kWorkedResults;
    for (QString& result : expected)
        result.replace(u'.', QLocale::system().decimalPoint());
    QCOMPARE(resultTexts(), expected);
}

// Supplies the QApplication that widgets, focus and clipboard need.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
