// Loads every embedded picture the way the window does, through the resource system and Qt's
// image plugins, so a build that lacks the JPEG or ICO plugin fails here rather than showing an
// empty picture box.

#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QList>
#include <QPixmap>
#include <QTest>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <utility>

namespace {

struct Picture {
    const char* name; // resource path without the extension
    QSize size;       // logical size in pixels
};

// The pixel sizes the window's picture controls are laid out for.
constexpr std::array<Picture, 3> kPictures{{
    {":/assets/formula", {85, 44}},
    {":/assets/horn", {513, 347}},
    {":/assets/emblem", {78, 80}},
}};

constexpr std::array<int, 8> kEyeSizes{16, 22, 24, 32, 48, 64, 128, 256};

QImage readImage(const QString& path, const QByteArray& expectedFormat) {
    QImageReader reader(path);
    // Judged by the bytes, not the name: a PNG renamed .jpg would hide a missing JPEG plugin.
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    if (format != expectedFormat) {
        qWarning("%s: read as '%s', not %s", qPrintable(path), format.constData(),
                 expectedFormat.constData());
        return {};
    }
    const QImage image = reader.read();
    if (image.isNull())
        qWarning("%s: %s", qPrintable(path), qPrintable(reader.errorString()));
    return image;
}

std::pair<int, int> greyRange(const QImage& image) {
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    int darkest = 255;
    int lightest = 0;
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* line = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x) {
            darkest = std::min<int>(darkest, line[x]);
            lightest = std::max<int>(lightest, line[x]);
        }
    }
    return {darkest, lightest};
}

bool hasBluePixel(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) == 255 && qBlue(pixel) > qRed(pixel) + 60)
                return true;
        }
    return false;
}

} // namespace

class AssetsTest : public QObject {
    Q_OBJECT

private slots:
    void picturesDecodeAtTheirSize_data();
    void picturesDecodeAtTheirSize();
    void iconPickerFindsTheDoubleSizePicture_data();
    void iconPickerFindsTheDoubleSizePicture();
    void eyeIconHoldsClassicAndFullColourImages();
    void eyePngsAreTransparentAtTheirSize_data();
    void eyePngsAreTransparentAtTheirSize();
};

void AssetsTest::picturesDecodeAtTheirSize_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    for (const Picture& picture : kPictures) {
        const QString base = QString::fromLatin1(picture.name);
        QTest::newRow(qPrintable(base + ".jpg")) << base + ".jpg" << picture.size;
        QTest::newRow(qPrintable(base + "@2x.jpg")) << base + "@2x.jpg" << picture.size * 2;
    }
}

void AssetsTest::picturesDecodeAtTheirSize() {
    QFETCH(QString, path);
    QFETCH(QSize, size);
    const QImage image = readImage(path, "jpeg");
    QVERIFY2(!image.isNull(), qPrintable(path + " does not decode as a JPEG"));
    QCOMPARE(image.size(), size);
    // Dark lines on a light ground: a picture that decoded to one flat tone is broken.
    const auto [darkest, lightest] = greyRange(image);
    QVERIFY2(darkest < 64 && lightest > 224, qPrintable(path + " has no drawing in it"));
}

void AssetsTest::iconPickerFindsTheDoubleSizePicture_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    for (const Picture& picture : kPictures)
        QTest::newRow(picture.name) << QString::fromLatin1(picture.name) << picture.size;
}

// The @2x files only help if Qt's own naming rule finds them. QIcon applies that rule when the
// application's device pixel ratio is 2, which main() below sets up.
void AssetsTest::iconPickerFindsTheDoubleSizePicture() {
    QFETCH(QString, name);
    QFETCH(QSize, size);
    const QPixmap pixmap = QIcon(name + ".jpg").pixmap(size, 2.0);
    QCOMPARE(pixmap.devicePixelRatio(), 2.0);
    QCOMPARE(pixmap.size(), size * 2);
    const QImage doubleSize = readImage(name + "@2x.jpg", "jpeg");
    QVERIFY(!doubleSize.isNull());
    QCOMPARE(pixmap.toImage().convertToFormat(QImage::Format_RGB32),
             doubleSize.convertToFormat(QImage::Format_RGB32));
}

namespace {

// How each image of the Windows icon is stored: the small ones in the classic 16 colours that
// every Windows draws, the large ones in full colour, 256 pixels as an embedded PNG.
struct IcoImage {
    int size;
    quint8 paletteColours; // 0: no palette
    quint16 bitsPerPixel;
    bool png;
};

constexpr std::array<IcoImage, 4> kIcoImages{{
    {16, 16, 4, false},
    {32, 16, 4, false},
    {48, 0, 32, false},
    {256, 0, 32, true},
}};

} // namespace

void AssetsTest::eyeIconHoldsClassicAndFullColourImages() {
    const QString path = QStringLiteral(":/assets/eye.ico");
    QImageReader reader(path);
    QCOMPARE(reader.format(), QByteArray("ico"));
    QList<int> sizes;
    for (int i = 0; i < reader.imageCount(); ++i) {
        QVERIFY(reader.jumpToImage(i));
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(image.width(), image.height());
        QVERIFY(image.hasAlphaChannel());
        // The lids sit on a transparent background: the top-left corner is see-through.
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        QVERIFY2(hasBluePixel(image), "no blue iris");
        sizes.append(image.width());
    }
    QList<int> expectedSizes;
    for (const IcoImage& expected : kIcoImages)
        expectedSizes.append(expected.size);
    QCOMPARE(sizes, expectedSizes);

    // Qt expands the palette when it decodes, so the storage is read from the directory: each
    // entry, and the bitmap header or PNG signature it points at.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    const auto u16 = [&](qsizetype at) {
        return qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(data.constData() + at));
    };
    const auto u32 = [&](qsizetype at) {
        return qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(data.constData() + at));
    };
    QVERIFY(data.size() >= 6);
    QCOMPARE(u16(2), quint16(1)); // an icon, not a cursor
    QCOMPARE(int(u16(4)), int(kIcoImages.size()));
    for (std::size_t i = 0; i < kIcoImages.size(); ++i) {
        const IcoImage& expected = kIcoImages[i];
        const qsizetype entry = 6 + 16 * qsizetype(i);
        QVERIFY(data.size() >= entry + 16);
        // The directory writes 256 as 0.
        QCOMPARE(int(quint8(data[entry])), expected.size % 256);
        QCOMPARE(quint8(data[entry + 2]), expected.paletteColours);
        QCOMPARE(u16(entry + 6), expected.bitsPerPixel);
        const quint32 offset = u32(entry + 12);
        QVERIFY(data.size() >= qsizetype(offset) + 40);
        if (expected.png) {
            QCOMPARE(data.mid(offset, 8), QByteArray("\x89PNG\r\n\x1a\n"));
        } else {
            QCOMPARE(u32(offset), quint32(40)); // a plain bitmap header
            QCOMPARE(u16(offset + 14), expected.bitsPerPixel);
        }
    }
}

void AssetsTest::eyePngsAreTransparentAtTheirSize_data() {
    QTest::addColumn<int>("size");
    for (int size : kEyeSizes)
        QTest::newRow(qPrintable(QStringLiteral("eye-%1.png").arg(size))) << size;
}

void AssetsTest::eyePngsAreTransparentAtTheirSize() {
    QFETCH(int, size);
    const QImage image = readImage(QStringLiteral(":/assets/eye-%1.png").arg(size), "png");
    QVERIFY(!image.isNull());
    QCOMPARE(image.size(), QSize(size, size));
    QVERIFY(image.hasAlphaChannel());
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(image.pixel(size / 2, size / 2)), 255);
    QVERIFY2(hasBluePixel(image), "no blue iris");
}

int main(int argc, char** argv) {
    // A double-density screen, as the offscreen platform would otherwise report ratio 1.
    qputenv("QT_SCALE_FACTOR", "2");
    QGuiApplication app(argc, argv);
    AssetsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "assets_test.moc"
