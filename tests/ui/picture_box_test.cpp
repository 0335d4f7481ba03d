/*
 * Checks that each picture control in the main window keeps its picture's logical size and paints
 * the variant that suits the pixel density. One window, shown before the first test, serves both
 * data-driven tests, which share a table of rows and find the control by the current row's tag.
 * One test asks the control for pixmaps at chosen ratios, the other compares what it paints with
 * the resource file. The missing-picture case builds its own control and needs no window.
 */
#include "ui/main_window.h"
#include "ui/picture_box.h"

#include <QImage>
#include <QTest>

#include <memory>

using varnoke::PictureBox;

class PictureBoxTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void variantsKeepTheLogicalSize_data();
    void variantsKeepTheLogicalSize();
    void drawsTheVariantForTheScreen_data();
    void drawsTheVariantForTheScreen();
    void missingPictureDrawsNothing();

private:
    // Kept out of the slots, since Qt Test would run it as a test of its own.
    void pictureRows();

    std::unique_ptr<varnoke::MainWindow> m_window;
};

void PictureBoxTest::initTestCase() {
    m_window = std::make_unique<varnoke::MainWindow>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void PictureBoxTest::cleanupTestCase() {
    m_window.reset();
}

// The row tag doubles as the control's object name, so renaming a row breaks the lookup. Sizes are
// in logical pixels.
void PictureBoxTest::pictureRows() {
    QTest::addColumn<QString>("resource");
    QTest::addColumn<QSize>("size");
    QTest::newRow("Image1") << ":/assets/formula.jpg" << QSize(85, 44);
    QTest::newRow("Image2") << ":/assets/emblem.jpg" << QSize(78, 80);
    QTest::newRow("Image3") << ":/assets/horn.jpg" << QSize(513, 347);
}

void PictureBoxTest::variantsKeepTheLogicalSize_data() {
    pictureRows();
}

void PictureBoxTest::variantsKeepTheLogicalSize() {
    QFETCH(QString, resource);
    QFETCH(QSize, size);
    auto* box = m_window->findChild<PictureBox*>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(box);
    // The control is exactly as large as its picture: shown at natural size, never stretched.
    QCOMPARE(box->size(), size);

    const QPixmap normal = box->pixmapFor(1.0);
    QVERIFY2(!normal.isNull(), qPrintable(resource));
    QCOMPARE(normal.devicePixelRatio(), 1.0);
    QCOMPARE(normal.size(), size);

    // Any ratio above 1 gets the double-size picture, even 1.25 or 3: 85 x 44 becomes 170 x 88
    // pixels at ratio 2, still 85 x 44 logically.
    for (const qreal ratio : {1.25, 2.0, 3.0}) {
        const QPixmap dense = box->pixmapFor(ratio);
        QCOMPARE(dense.devicePixelRatio(), 2.0);
        QCOMPARE(dense.size(), size * 2);
        QCOMPARE(dense.deviceIndependentSize().toSize(), size);
        // Decoded once and kept: the same pixmap comes back.
        QCOMPARE(dense.cacheKey(), box->pixmapFor(2.0).cacheKey());
    }
}

void PictureBoxTest::drawsTheVariantForTheScreen_data() {
    pictureRows();
}

// Run once as is and once under QT_SCALE_FACTOR=2: what reaches the screen must be the picture
// for that density, pixel for pixel.
void PictureBoxTest::drawsTheVariantForTheScreen() {
    QFETCH(QString, resource);
    QFETCH(QSize, size);
    auto* box = m_window->findChild<PictureBox*>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(box);

    const qreal ratio = box->devicePixelRatioF();
    const QString file = ratio > 1.0 ? QString(resource).replace(".jpg", "@2x.jpg") : resource;
    // Both images take the same format, as QImage's == also compares formats.
    const QImage expected = QImage(file).convertToFormat(QImage::Format_RGB32);
    QVERIFY2(!expected.isNull(), qPrintable(file));

    const QImage shown = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), (QSizeF(size) * ratio).toSize());
    // At other ratios the picture is resampled, so only the size above is checked: 85 x 44 at 1.25
    // gives 106 x 55.
    if (ratio == 1.0 || ratio == 2.0) {
        QCOMPARE(shown.size(), expected.size());
        QVERIFY(shown == expected);
    }
}

void PictureBoxTest::missingPictureDrawsNothing() {
    PictureBox box(QStringLiteral(":/assets/no-such-picture.jpg"));
    QVERIFY(box.pixmapFor(1.0).isNull());
    // Falls back to the normal picture, which is missing as well.
    QVERIFY(box.pixmapFor(2.0).isNull());
    // Gives grab() an area to paint; the test passes if painting without a picture returns.
    box.resize(10, 10);
    box.grab();
}

QTEST_MAIN(PictureBoxTest)
#include "picture_box_test.moc"
