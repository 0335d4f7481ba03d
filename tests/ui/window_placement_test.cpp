#include "ui/window_placement.h"

#include <QMargins>
#include <QTest>

using varnoke::centredFramePosition;
using varnoke::sizeWithinScreen;

// The window is 665 x 732 logical pixels inside its frame; the screens and frames are those
// met on real desktops.
class WindowPlacementTest : public QObject {
    Q_OBJECT

private slots:
    void frameIsCentredAndItsTopInReach_data();
    void frameIsCentredAndItsTopInReach();
    void windowShrinksOnlyWhereItsFrameWouldNotFit_data();
    void windowShrinksOnlyWhereItsFrameWouldNotFit();
};

void WindowPlacementTest::frameIsCentredAndItsTopInReach_data() {
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QMargins>("frame"); // left, top (title bar), right, bottom
    QTest::addColumn<QPoint>("frameAt");

    const QMargins openbox(1, 20, 1, 5);
    const QMargins fluxbox(1, 20, 1, 4);
    // Centred: (1920 - 667) / 2 = 626, (1080 - 757) / 2 = 161.
    QTest::newRow("1920x1080, openbox") << QRect(0, 0, 1920, 1080) << openbox << QPoint(626, 161);
    // A panel at the top: centred in what is left below it.
    QTest::newRow("1920x1080, panel above")
        << QRect(0, 40, 1920, 1040) << openbox << QPoint(626, 181);
    // The frame is taller than the screen: its top edge stays on the screen, the bottom is cut.
    QTest::newRow("1280x720, openbox") << QRect(0, 0, 1280, 720) << openbox << QPoint(306, 0);
    QTest::newRow("1280x700, fluxbox toolbar")
        << QRect(0, 0, 1280, 700) << fluxbox << QPoint(306, 0);
    // QT_SCALE_FACTOR=2 on 1920x1080: 960x540 logical pixels.
    QTest::newRow("scale 2 on 1080 high") << QRect(0, 0, 960, 540) << openbox << QPoint(146, 0);
    // A second screen to the right of the first, smaller than the window every way.
    QTest::newRow("small second screen")
        << QRect(1920, 100, 640, 480) << openbox << QPoint(1920, 100);
    QTest::newRow("no frame") << QRect(0, 0, 1920, 1080) << QMargins() << QPoint(627, 174);
}

void WindowPlacementTest::frameIsCentredAndItsTopInReach() {
    QFETCH(QRect, available);
    QFETCH(QMargins, frame);
    QFETCH(QPoint, frameAt);
    const QSize frameSize = QSize(665, 732).grownBy(frame);

    const QPoint placed = centredFramePosition(available, frameSize);
    QCOMPARE(placed, frameAt);

    const QRect frameRect(placed, frameSize);
    QVERIFY(frameRect.top() >= available.top());
    QVERIFY(frameRect.left() >= available.left());
    // Centred wherever it fits, to within the odd pixel.
    if (frameSize.width() <= available.width())
        QVERIFY(qAbs(frameRect.center().x() - available.center().x()) <= 1);
    if (frameSize.height() <= available.height())
        QVERIFY(qAbs(frameRect.center().y() - available.center().y()) <= 1);
}

void WindowPlacementTest::windowShrinksOnlyWhereItsFrameWouldNotFit_data() {
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QSize>("size");

    const QMargins icewm(5, 24, 5, 5);
    const QMargins openbox(1, 20, 1, 5);
    QTest::newRow("1920x1080: as designed") << QRect(0, 0, 1920, 1054) << icewm << QSize(665, 732);
    // The frame just fits: 732 + 29 = 761.
    QTest::newRow("exactly tall enough") << QRect(0, 0, 1280, 761) << icewm << QSize(665, 732);
    QTest::newRow("one pixel short") << QRect(0, 0, 1280, 760) << icewm << QSize(665, 731);
    // 720 less icewm's 26-pixel task bar.
    QTest::newRow("1280x720, icewm") << QRect(0, 0, 1280, 694) << icewm << QSize(665, 665);
    QTest::newRow("1280x720, openbox") << QRect(0, 0, 1280, 720) << openbox << QSize(665, 695);
    QTest::newRow("small second screen")
        << QRect(1920, 100, 640, 480) << openbox << QSize(638, 455);
    QTest::newRow("frame unknown yet") << QRect(0, 0, 1280, 694) << QMargins() << QSize(665, 694);
}

void WindowPlacementTest::windowShrinksOnlyWhereItsFrameWouldNotFit() {
    QFETCH(QRect, available);
    QFETCH(QMargins, frame);
    QFETCH(QSize, size);
    const QSize margins(frame.left() + frame.right(), frame.top() + frame.bottom());

    const QSize fitted = sizeWithinScreen(QSize(665, 732), margins, available);
    QCOMPARE(fitted, size);
    // And the fitted frame, placed, lies wholly on the available area.
    const QRect frameRect(centredFramePosition(available, fitted + margins), fitted + margins);
    QVERIFY(available.contains(frameRect));
}

QTEST_APPLESS_MAIN(WindowPlacementTest)
#include "window_placement_test.moc"
