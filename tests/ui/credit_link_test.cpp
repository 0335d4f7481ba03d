/*
 * Drives a real main window and checks the credit line from the outside: its look, the mouse
 * gestures that open the page, and what a screen reader is told. Around each test, init() routes
 * http addresses to a recorder before it builds the window, and cleanup() destroys the window
 * before it removes the route. A test acts on the label and then compares the recorded addresses,
 * in number and content, with the page named in the settings, so no browser has to start.
 */
#include "message_box_recorder.h"

#include "ui/credit_link.h"
#include "ui/main_window.h"
#include "ui/settings.h"

#include <QAccessible>
#include <QDesktopServices>
#include <QLabel>
#include <QTest>
#include <QUrl>
#include <QWindow>

#include <memory>

// Stands in for the browser: QDesktopServices hands it every http address instead.
class UrlRecorder : public QObject {
    Q_OBJECT

public:
    // Kept in order of arrival with repeats, so that a test can tell one opening from two.
    QList<QUrl> urls;

public slots:
    // Has to stay a slot with this name and a QUrl parameter: QDesktopServices finds it by the
    // name "open" given in init().
    void open(const QUrl& url) { urls.append(url); }
};

class CreditLinkTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void creditPageIsASiteRoot();
    void creditLineLooksLikeALink();
    void clicksOpenThePage_data();
    void clicksOpenThePage();
    void openCreditPageAsksOnce();
    void doubleClickOpensThePageOnce();
    void screenReadersSeeALinkTheyCanPress();

private:
    // Looked up on each call, because every test has a new window. The result is null when no such
    // label exists.
    QLabel* creditLine() const { return m_window->findChild<QLabel*>("Label24"); }

    std::unique_ptr<varnoke::MainWindow> m_window;
    UrlRecorder m_browser;
};

void CreditLinkTest::init() {
    // One recorder serves all tests, so addresses left by the previous test would spoil the
    // counts.
    m_browser.urls.clear();
    QDesktopServices::setUrlHandler("http", &m_browser, "open");
    m_window = std::make_unique<varnoke::MainWindow>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void CreditLinkTest::cleanup() {
    m_window.reset();
    QDesktopServices::unsetUrlHandler("http");
}

void CreditLinkTest::creditPageIsASiteRoot() {
    const QUrl url(QString::fromUtf8(varnoke::settings::creditPageUrl));
    QVERIFY(url.isValid());
    // The recorder is registered for http alone. An address with another scheme would go past it
    // to the desktop.
    QCOMPARE(url.scheme(), QStringLiteral("http"));
    QVERIFY(!url.host().isEmpty());
    // The closing slash is required: an address that ends with the host name has an empty path and
    // fails here.
    QCOMPARE(url.path(), QStringLiteral("/"));
    QVERIFY(!url.hasQuery() && !url.hasFragment());
}

void CreditLinkTest::creditLineLooksLikeALink() {
    QLabel* label = creditLine();
    QVERIFY(label);
    QCOMPARE(label->text(), QString::fromUtf8(varnoke::settings::creditLineText));
    QVERIFY(!label->text().isEmpty());
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    // Every other label keeps the default colour.
    QVERIFY(m_window->findChild<QLabel*>("Label23")->palette().color(QPalette::WindowText) !=
            QColor(0, 0, 255));

    const QFont font = label->font();
    QVERIFY(font.families().size() >= 3);
    // 黑体 where it exists; elsewhere it follows the faces that stand in for it.
#ifdef Q_OS_WIN
    QCOMPARE(font.families().at(0), QStringLiteral("黑体"));
#else
    // Outside Windows this face leads the list, so 黑体 is looked for at any position below.
    QCOMPARE(font.families().at(0), QStringLiteral("Noto Sans Mono CJK SC"));
#endif
    QVERIFY(font.families().contains(QStringLiteral("黑体")));
    QVERIFY(font.families().contains(QStringLiteral("SimHei")));
    QVERIFY(font.families().contains(QStringLiteral("Noto Sans CJK SC")));
    // pointSizeF() keeps the fraction; pointSize() would give a whole number.
    QCOMPARE(font.pointSizeF(), 9.75);
    QCOMPARE(font.weight(), QFont::Normal);
    QVERIFY(font.underline());
    QVERIFY(!font.italic());
    QCOMPARE(label->cursor().shape(), Qt::WhatsThisCursor);
}

void CreditLinkTest::clicksOpenThePage_data() {
    QTest::addColumn<int>("clicks");
    QTest::newRow("one click") << 1;
    QTest::newRow("two clicks") << 2;
}

void CreditLinkTest::clicksOpenThePage() {
    QFETCH(int, clicks);
    MessageBoxRecorder boxes;
    for (int i = 0; i < clicks; ++i) {
        QTest::mouseClick(creditLine(), Qt::LeftButton);
        // Apart, so that no pair counts as a double click.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
    }
    const QUrl page(QString::fromUtf8(varnoke::settings::creditPageUrl));
    // The list holds the page once per click: two clicks must give two equal entries.
    QCOMPARE(m_browser.urls, QList<QUrl>(clicks, page));
    QCOMPARE(boxes.boxes().size(), 0);
}

void CreditLinkTest::openCreditPageAsksOnce() {
    varnoke::openCreditPage();
    QCOMPARE(m_browser.urls,
             QList<QUrl>{QUrl(QString::fromUtf8(varnoke::settings::creditPageUrl))});

    // Other labels, the right button and a press dragged off the line open nothing.
    m_browser.urls.clear();
    QTest::mouseClick(m_window->findChild<QLabel*>("Label1"), Qt::LeftButton);
    QTest::mouseClick(creditLine(), Qt::RightButton);
    QTest::mousePress(creditLine(), Qt::LeftButton);
    // The release point lies 20 pixels beyond the label's corner, yet the event goes to the label,
    // as it does while a press holds the mouse.
    QTest::mouseRelease(creditLine(), Qt::LeftButton, {},
                        creditLine()->rect().bottomRight() + QPoint(20, 20));
    QCOMPARE(m_browser.urls.size(), 0);
}

void CreditLinkTest::doubleClickOpensThePageOnce() {
    MessageBoxRecorder boxes;
    // Through the window, so that Qt itself makes the second press a double click.
    QWindow* window = m_window->windowHandle();
    // Events sent to the window need window coordinates, so the label's centre is mapped first.
    const QPoint onLine = creditLine()->mapTo(m_window.get(), creditLine()->rect().center());
    QTest::mouseDClick(window, Qt::LeftButton, {}, onLine);
    // Two presses and two releases have arrived by now, but they may open the page once only.
    QCOMPARE(m_browser.urls.size(), 1);

    // The next click after it is a click of its own.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseClick(window, Qt::LeftButton, {}, onLine);
    QCOMPARE(m_browser.urls.size(), 2);
    QCOMPARE(boxes.boxes().size(), 0);
}

void CreditLinkTest::screenReadersSeeALinkTheyCanPress() {
    // Qt's accessibility cache owns the interface, so the test doesn't delete it.
    QAccessibleInterface* link = QAccessible::queryAccessibleInterface(creditLine());
    QVERIFY(link);
    QCOMPARE(link->role(), QAccessible::Link);
    QVERIFY(link->state().linked);
    QCOMPARE(link->text(QAccessible::Name), QString::fromUtf8(varnoke::settings::creditLineText));

    QAccessibleActionInterface* actions = link->actionInterface();
    QVERIFY(actions);
    // The whole list is compared: a second action beside the press would fail.
    QCOMPARE(actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    actions->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(m_browser.urls,
             QList<QUrl>{QUrl(QString::fromUtf8(varnoke::settings::creditPageUrl))});
}

// Supplies the QApplication that widgets need. The moc include below is needed because the
// Q_OBJECT classes are defined in a .cpp file.
QTEST_MAIN(CreditLinkTest)
#include "credit_link_test.moc"
