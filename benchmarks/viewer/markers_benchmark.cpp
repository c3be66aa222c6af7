// Prints what the fault markers cost a frame of the errors window on the largest preset's map
// with a million painted points: a frame at the fit-to-window zoom with every marker beside a
// frame at 100 % (no markers there), and a frame at 500 % with the markers index set beside
// one without markers. The fit frame is measured as a user meets it, a while after the points
// were marked (the window has made it ready beside the event loop by then), and at once after
// marking, before it is ready. The kinds of frame alternate within one run; medians are
// compared.

#include "MapMaker.h"
#include "PointsSource.h"
#include "check/ErrorPointList.h"
#include "viewer/ErrorsForm.h"
#include "viewer/FaultMarkers.h"
#include "viewer/ImageBox.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QScrollBar>
#include <QSlider>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <functional>
#include <vector>

namespace {

using namespace mapvet;

constexpr int PointCount = 1000000;
/** Rounds of alternating frames; each kind's median is taken over these. */
constexpr int Rounds = 9;

ErrorPointList scatteredPoints(QSize map, int count)
{
    ErrorPointList points;
    std::uint32_t seed = 12345;
    const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int i = 0; i < count; ++i) {
        const auto x = static_cast<std::int32_t>(next() % std::uint32_t(map.width()));
        const auto y = static_cast<std::int32_t>(next() % std::uint32_t(map.height()));
        points.append(x, y, next() % 4 == 0 ? PointKind::Critical : PointKind::Unmatched);
    }
    return points;
}

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    return QString::fromLatin1(file.readAll().trimmed());
}

double millisecondsOf(const std::function<void()> &work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

/** The kinds of frame measured, each a list of times in milliseconds. */
struct FrameTimes
{
    std::vector<double> full;
    std::vector<double> fullAgain;
    std::vector<double> fitPlain;
    std::vector<double> fitReady;
    std::vector<double> preparation;
    std::vector<double> fitCold;
    std::vector<double> fitWarm;
    std::vector<double> zoomedMarked;
    std::vector<double> zoomedPlain;
};

/** One errors window's picture box and track bar, the frames drawn at once. */
class View
{
public:
    explicit View(TErrorsForm *form)
        : form(form)
        , box(form->findChild<ImageBox *>(QStringLiteral("Obrazek")))
        , trackBar(form->findChild<QSlider *>(QStringLiteral("TrackBar")))
    {
    }

    /** Moves the track bar; the frame of the new zoom is left to the next frame() call. */
    void setZoom(int percent) { trackBar->setValue(percent); }
    double frame()
    {
        return millisecondsOf([this] { box->viewport()->repaint(); });
    }
    void centre() { box->centreOnPixel(QRect(QPoint(), box->picture().size()).center()); }

    TErrorsForm *form;
    ImageBox *box;
    QSlider *trackBar;
};

/**
 * Frames of a window with every point marked beside frames of a window of the same map with
 * no points, which draws as the box did before it had markers.
 */
class MarkerFrames
{
public:
    MarkerFrames(TErrorsForm *marked, TErrorsForm *plain)
        : m_marked(marked)
        , m_plain(plain)
        , m_markers(m_marked.box->faultMarkers())
    {
    }

    int fitZoom()
    {
        m_marked.form->findChild<QAction *>(QStringLiteral("FitToWindow"))->trigger();
        return m_marked.trackBar->value();
    }

    FrameTimes measure(int fit)
    {
        FrameTimes times;
        for (int round = 0; round < Rounds; ++round) {
            m_plain.setZoom(100);
            times.full.push_back(m_plain.frame());
            times.fullAgain.push_back(m_plain.frame());
            m_plain.setZoom(fit);
            times.fitPlain.push_back(m_plain.frame());
            // Newly marked points drop every marked frame made so far; the window starts making
            // the fit frame beside the event loop at once.
            m_marked.setZoom(100);
            m_marked.box->setFaultMarkers(m_markers);
            times.preparation.push_back(millisecondsOf([this] { waitForPreparedFrame(); }));
            m_marked.setZoom(fit);
            times.fitReady.push_back(m_marked.frame());
            times.fitWarm.push_back(m_marked.frame());
            m_marked.setZoom(100);
            m_marked.box->setFaultMarkers(m_markers);
            m_marked.setZoom(fit);
            times.fitCold.push_back(m_marked.frame());
            // Which of the two goes first alternates, so neither gains from the other.
            for (View *view :
                { round % 2 == 0 ? &m_marked : &m_plain, round % 2 == 0 ? &m_plain : &m_marked }) {
                view->setZoom(500);
                view->centre();
                (view == &m_marked ? times.zoomedMarked : times.zoomedPlain)
                    .push_back(view->frame());
            }
        }
        return times;
    }

private:
    /** Passes through the event loop, as an idle window does, until the fit frame is ready. */
    void waitForPreparedFrame()
    {
        QElapsedTimer clock;
        clock.start();
        while (!m_marked.box->isPreparedFrameReady() && clock.elapsed() < 5000) {
            QApplication::processEvents();
            QThread::usleep(200);
        }
    }

    View m_marked;
    View m_plain;
    FaultMarkerIndex m_markers;
};

/** Opens a window and waits until its points are painted and marked. */
TErrorsForm *openAndWait(bench::PointsSource &source)
{
    TErrorsForm *form = TErrorsForm::open(source, nullptr);
    QEventLoop loop;
    // The markers come after the painting, once their index is made beside the event loop;
    // the frames measured take them from the window.
    QObject::connect(form, &TErrorsForm::faultMarkersReady, &loop, &QEventLoop::quit);
    loop.exec();
    return form;
}

void printLine(const char *what, double milliseconds)
{
    std::printf("  %-52s median %8.3f ms\n", what, milliseconds);
}

void measureWindows(TErrorsForm *marked, TErrorsForm *plain, QSize size)
{
    for (TErrorsForm *form : { marked, plain })
        form->resize(size);
    QApplication::processEvents();
    MarkerFrames frames(marked, plain);
    const int fit = frames.fitZoom();
    const FrameTimes times = frames.measure(fit);
    const QSize view = marked->findChild<ImageBox *>(QStringLiteral("Obrazek"))->viewport()->size();
    std::printf("window %d x %d (view %d x %d), fit zoom %d %%, %d rounds:\n", size.width(),
        size.height(), view.width(), view.height(), fit, Rounds);
    const double full = median(times.full);
    const double fullAgain = median(times.fullAgain);
    const double fitReady = median(times.fitReady);
    const double fitCold = median(times.fitCold);
    const double fitWarm = median(times.fitWarm);
    const double zoomedMarked = median(times.zoomedMarked);
    const double zoomedPlain = median(times.zoomedPlain);
    printLine("frame at 100 %, first after the zoom (no markers)", full);
    printLine("frame at 100 %, drawn again", fullAgain);
    printLine("frame at fit zoom without markers, first", median(times.fitPlain));
    printLine("fit frame made beside the event loop, ready after", median(times.preparation));
    printLine("frame at fit zoom, all markers, first, ready", fitReady);
    printLine("frame at fit zoom, all markers, first, not ready yet", fitCold);
    printLine("frame at fit zoom, all markers, drawn again", fitWarm);
    printLine("frame at 500 %, window with markers", zoomedMarked);
    printLine("frame at 500 %, window without markers", zoomedPlain);
    std::printf(
        "  fit first (ready) / 100 %% first       %6.2f   (target at most 2)\n", fitReady / full);
    std::printf("  fit first (not ready) / 100 %% first   %6.2f\n", fitCold / full);
    std::printf("  fit again / 100 %% again               %6.2f   (target at most 2)\n",
        fitWarm / fullAgain);
    std::printf(
        "  500 %% marked / 500 %% plain            %6.2f   (target at most 1, noise aside)\n",
        zoomedMarked / zoomedPlain);
}

} // namespace

/**
 * mapvet-markers-benchmark [FOLDER]: the largest preset's clean terrain bitmap from FOLDER
 * (default: bench-maps in the build folder; written there when absent) with a million
 * scattered points, in the designed window and in a 1920 x 1080 one.
 */
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QString maps
        = QCoreApplication::arguments().value(1, QStringLiteral(MAPVET_BENCH_MAPS_DIR));
    bench::PointsSource source;
    source.path = maps + QStringLiteral("/terrain.bmp");
    try {
        if (!QFileInfo::exists(source.path))
            bench::makeLargeMaps(maps);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    std::printf("load average at start: %s\n", qPrintable(loadAverage()));
    TErrorsForm *plain = openAndWait(source);
    const QSize map = plain->findChild<ImageBox *>(QStringLiteral("Obrazek"))->picture().size();
    source.points = scatteredPoints(map, PointCount);
    TErrorsForm *marked = openAndWait(source);
    std::printf("map %d x %d, %d points painted\n", map.width(), map.height(), PointCount);
    measureWindows(marked, plain, { 641, 502 });
    measureWindows(marked, plain, { 1920, 1080 });
    delete marked;
    delete plain;
    std::printf("load average at end: %s\n", qPrintable(loadAverage()));
    return 0;
}
