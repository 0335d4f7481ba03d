// What the main window costs to make, on the offscreen platform: construction alone, with its
// first paint (which decodes the pictures), and up to the first exposure; beside them the parts
// that start-up pays for separately.
#include "ui/app_icon.h"
#include "ui/main_window.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QLocale>
#include <QPixmap>
#include <QPixmapCache>
#include <QString>
#include <QWindow>

#include <cstdlib>
#include <string>

namespace {

void constructMainWindow(benchmark::State& state) {
    for (auto _ : state) {
        varnoke::MainWindow window;
        benchmark::DoNotOptimize(&window);
    }
}
BENCHMARK(constructMainWindow)->Unit(benchmark::kMicrosecond);

// Painting draws every picture, so this includes decoding them wherever they are not yet cached.
void constructAndPaintMainWindow(benchmark::State& state) {
    for (auto _ : state) {
        varnoke::MainWindow window;
        QImage image(window.size(), QImage::Format_ARGB32_Premultiplied);
        window.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(constructAndPaintMainWindow)->Unit(benchmark::kMicrosecond);

// The same with the pixmap cache emptied first, as in a fresh process.
void constructAndPaintMainWindowColdPictures(benchmark::State& state) {
    for (auto _ : state) {
        QPixmapCache::clear();
        varnoke::MainWindow window;
        QImage image(window.size(), QImage::Format_ARGB32_Premultiplied);
        window.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(constructAndPaintMainWindowColdPictures)->Unit(benchmark::kMicrosecond);

// Everything the program does after QApplication exists, up to the first exposure.
void showMainWindowUntilExposed(benchmark::State& state) {
    for (auto _ : state) {
        QPixmapCache::clear();
        varnoke::MainWindow window;
        window.show();
        while (!window.windowHandle() || !window.windowHandle()->isExposed())
            QCoreApplication::processEvents();
        QCoreApplication::processEvents(); // the first paint
        window.close();
    }
}
BENCHMARK(showMainWindowUntilExposed)->Unit(benchmark::kMicrosecond);

void decodePicture(benchmark::State& state, const char* path) {
    for (auto _ : state) {
        QPixmapCache::clear();
        const QPixmap pixmap(QString::fromLatin1(path));
        if (pixmap.isNull()) {
            state.SkipWithError("the picture is not in the resources");
            return;
        }
        benchmark::DoNotOptimize(pixmap.cacheKey());
    }
}
BENCHMARK_CAPTURE(decodePicture, horn, ":/assets/horn.jpg")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(decodePicture, formula, ":/assets/formula.jpg")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(decodePicture, emblem, ":/assets/emblem.jpg")->Unit(benchmark::kMicrosecond);

void makeEyeIcon(benchmark::State& state) {
    for (auto _ : state) {
        const QIcon icon = varnoke::eyeIcon();
        benchmark::DoNotOptimize(icon.cacheKey());
    }
}
BENCHMARK(makeEyeIcon)->Unit(benchmark::kMicrosecond);

// The separators a click reads from the system locale before it calculates.
void readLocaleSeparators(benchmark::State& state) {
    for (auto _ : state) {
        const QLocale locale = QLocale::system();
        std::string decimal = locale.decimalPoint().toStdString();
        std::string group = locale.groupSeparator().toStdString();
        benchmark::DoNotOptimize(decimal.data());
        benchmark::DoNotOptimize(group.data());
    }
}
BENCHMARK(readLocaleSeparators);

} // namespace

int main(int argc, char* argv[]) {
    // The window is measured off screen, the same on every machine.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
