// Prints how long the errors window takes on a 7168 x 4096 24-bit map: opening it (load,
// announce, first drawing) beside the time the core itself needs to read the same bitmap,
// painting a million points, and drawing frames at 500 % while scrolling, with the memory in
// use before and after zooming.

#include "PointsSource.h"
#include "bitmap/BmpImage.h"
#include "check/ErrorPointList.h"
#include "support/PathText.h"
#include "viewer/ErrorsForm.h"
#include "viewer/ImageBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QScrollBar>
#include <QSlider>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

namespace {

using namespace mapvet;

constexpr QSize MapSize(7168, 4096);
constexpr int PointCount = 1000000;
constexpr int Runs = 5;
constexpr int ScrollFrames = 100;

QString writeMap(const QTemporaryDir &dir)
{
    QImage map(MapSize, QImage::Format_RGB32);
    for (int y = 0; y < map.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(map.scanLine(y));
        for (int x = 0; x < map.width(); ++x)
            row[x] = qRgb((x / 64) % 256, (y / 32) % 256, (x ^ y) % 256);
    }
    const QString path = dir.filePath(QStringLiteral("terrain.bmp"));
    return map.save(path, "BMP") ? path : QString();
}

/** Points strewn over the map; in scan order (row by row, as a check reports them) if asked. */
ErrorPointList scatteredPoints(int count, bool inScanOrder)
{
    std::vector<ErrorPoint> strewn;
    std::uint32_t seed = 12345;
    const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int i = 0; i < count; ++i) {
        const auto x = static_cast<std::int32_t>(next() % MapSize.width());
        const auto y = static_cast<std::int32_t>(next() % MapSize.height());
        strewn.push_back({ x, y, next() % 4 == 0 ? PointKind::Critical : PointKind::Unmatched });
    }
    if (inScanOrder)
        std::sort(strewn.begin(), strewn.end(), [](const ErrorPoint &a, const ErrorPoint &b) {
            return std::pair(a.y, a.x) < std::pair(b.y, b.x);
        });
    ErrorPointList points;
    for (const ErrorPoint &point : strewn)
        points.append(point.x, point.y, point.kind);
    return points;
}

/** The resident memory of this process in MiB (Linux), or -1 where the system does not tell. */
double residentMiB()
{
    constexpr double PageMiB = 4096.0 / (1024 * 1024);
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> pages = statm.readAll().split(' ');
    return pages.size() > 1 ? pages[1].toDouble() * PageMiB : -1;
}

/** From the first pass of the painting (the picture is loaded by then), in milliseconds. */
struct PaintingTimes
{
    double painted = 0; ///< to the painting's return
    double marked = 0; ///< to the markers' index in place, made beside the event loop
};

/**
 * Opens a window and returns it once its painting has returned and its picture is drawn;
 * times, when asked for, also waits for the markers.
 */
TErrorsForm *openAndWait(bench::PointsSource &source, PaintingTimes *times = nullptr)
{
    TErrorsForm *form = TErrorsForm::open(source, nullptr);
    QObject scope; // the connections below end with this call
    QElapsedTimer painting;
    QObject::connect(form, &TErrorsForm::paintingPass, &scope, [&painting] {
        if (!painting.isValid())
            painting.start();
    });
    const auto elapsed = [&painting] {
        return painting.isValid() ? static_cast<double>(painting.nsecsElapsed()) / 1e6 : 0;
    };
    bool marked = false;
    QObject::connect(form, &TErrorsForm::faultMarkersReady, &scope, [&] {
        marked = true;
        if (times)
            times->marked = elapsed();
    });
    QEventLoop loop;
    QObject::connect(form, &TErrorsForm::paintingFinished, &loop, &QEventLoop::quit);
    loop.exec();
    if (times) {
        times->painted = elapsed();
        while (!marked && !source.points.isEmpty())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    form->findChild<ImageBox *>(QStringLiteral("Obrazek"))->viewport()->repaint();
    return form;
}

double millisecondsOf(const std::function<void()> &work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

/** The best and the median of a few runs, in milliseconds. */
struct Figures
{
    double best = 0;
    double median = 0;
};

Figures printRuns(const char *what, std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    const Figures figures { times.front(), times[times.size() / 2] };
    std::printf("%-58s best %8.1f ms   median %8.1f ms\n", what, figures.best, figures.median);
    return figures;
}

/** What the check spends on the bitmap: loading it and reading every row, as it reads them. */
Figures measureCoreRead(const QString &path)
{
    std::vector<double> times;
    for (int run = 0; run < Runs; ++run) {
        times.push_back(millisecondsOf([&path] {
            const BmpImage bitmap = BmpImage::load(pathFromText(path), PixelStorage::ReadAsNeeded);
            std::vector<std::int32_t> row(static_cast<std::size_t>(bitmap.width()));
            for (int y = 0; y < bitmap.height(); ++y)
                bitmap.readRow(y, row);
        }));
    }
    return printRuns("core read of the bitmap (load, every row)", times);
}

Figures measureOpening(bench::PointsSource &source, const char *what)
{
    std::vector<double> times;
    std::vector<double> paintingTimes;
    std::vector<double> markingTimes;
    for (int run = 0; run < Runs; ++run) {
        PaintingTimes painting;
        times.push_back(
            millisecondsOf([&source, &painting] { delete openAndWait(source, &painting); }));
        paintingTimes.push_back(painting.painted);
        markingTimes.push_back(painting.marked);
    }
    const Figures figures = printRuns(what, times);
    if (!source.points.isEmpty()) {
        printRuns("  of which painting the points, after the load", paintingTimes);
        printRuns("  markers in place, after the load", markingTimes);
    }
    return figures;
}

void measureZoomedFrames(bench::PointsSource &source, QSize windowSize)
{
    source.points.clear();
    TErrorsForm *form = openAndWait(source);
    form->resize(windowSize);
    auto *box = form->findChild<ImageBox *>(QStringLiteral("Obrazek"));
    QApplication::processEvents();
    box->viewport()->repaint();
    const double before = residentMiB();
    const double zoomTime = millisecondsOf([form, box] {
        form->findChild<QSlider *>(QStringLiteral("TrackBar"))->setValue(500);
        box->viewport()->repaint();
    });
    box->horizontalScrollBar()->setValue(box->horizontalScrollBar()->maximum() / 2);
    const double scrollTime = millisecondsOf([box] {
        for (int frame = 0; frame < ScrollFrames; ++frame) {
            box->horizontalScrollBar()->setValue(
                box->horizontalScrollBar()->value() + ImageBox::ScrollStep);
            box->verticalScrollBar()->setValue(
                box->verticalScrollBar()->value() + ImageBox::ScrollStep);
            box->viewport()->repaint();
        }
    });
    const double after = residentMiB();
    std::printf("window %4d x %4d: zoom 100 -> 500 and draw %8.1f ms   scrolled frame %6.2f ms\n",
        windowSize.width(), windowSize.height(), zoomTime, scrollTime / ScrollFrames);
    std::printf("                    resident memory at 100 %% %7.1f MiB, at 500 %% %7.1f MiB\n",
        before, after);
    delete form;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTemporaryDir dir;
    bench::PointsSource source;
    source.path = writeMap(dir);
    if (source.path.isEmpty()) {
        std::fprintf(stderr, "cannot write the benchmark map into %s\n", qPrintable(dir.path()));
        return 1;
    }
    std::printf("map %d x %d, 24-bit BMP, %lld bytes\n", MapSize.width(), MapSize.height(),
        static_cast<long long>(QFile(source.path).size()));

    const Figures coreRead = measureCoreRead(source.path);
    const Figures opening
        = measureOpening(source, "open the window (load, announce, first drawing)");
    std::printf("%-58s best %8.2f      median %8.2f    (target at most 2)\n",
        "  opening / core read", opening.best / coreRead.best, opening.median / coreRead.median);
    // Painting targets: under the time of the load (the opening above).
    source.points = scatteredPoints(PointCount, true);
    measureOpening(source, "open the window and paint 1,000,000 points in scan order");
    source.points = scatteredPoints(PointCount, false);
    measureOpening(source, "open the window and paint 1,000,000 points in random order");
    measureZoomedFrames(source, { 641, 480 });
    measureZoomedFrames(source, { 1920, 1080 });
    return 0;
}
