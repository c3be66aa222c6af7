#include "MapMaker.h"
#include "SilentDialogs.h"

#include "check/ErrorPointList.h"
#include "shell/MainWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <vector>

namespace {

using namespace mapvet;
using bench::SilentDialogs;

/** The longest time between two passes through the event loop: how long a click waits. */
class PassWatch : public QObject
{
public:
    explicit PassWatch(QObject *parent)
        : QObject(parent)
    {
        m_timer.setInterval(0);
        connect(&m_timer, &QTimer::timeout, this, &PassWatch::pass);
    }
    void start()
    {
        m_longest = 0;
        m_passes = 0;
        m_clock.start();
        m_timer.start();
    }
    void stop() { m_timer.stop(); }
    qint64 longestMs() const { return m_longest; }
    int passes() const { return m_passes; }

private:
    void pass()
    {
        m_longest = std::max(m_longest, m_clock.restart());
        ++m_passes;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
    int m_passes = 0;
};

/** What /usr/bin/time says of a finished process: wall and CPU seconds, peak memory. */
struct ProcessFigures
{
    bool ok = false;
    double wall = 0;
    double cpu = 0;
    double peakMiB = 0;
    QByteArray output;
};

/** Runs program under /usr/bin/time; exit status 1 ("pixels reported") counts as success. */
ProcessFigures timedProcess(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("/usr/bin/time"),
        QStringList { QStringLiteral("-f"), QStringLiteral("%e %U %S %M"), program } + arguments);
    ProcessFigures figures;
    if (!process.waitForFinished(1800000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() > 1)
        return figures;
    figures.output = process.readAllStandardOutput();
    const QList<QByteArray> time
        = process.readAllStandardError().trimmed().split('\n').last().split(' ');
    if (time.size() != 4)
        return figures;
    figures.ok = true;
    figures.wall = time[0].toDouble();
    figures.cpu = time[1].toDouble() + time[2].toDouble();
    figures.peakMiB = time[3].toDouble() / 1024.0;
    return figures;
}

ProcessFigures headless(const QString &maps, const QString &definitions)
{
    QTemporaryDir out;
    return timedProcess(QStringLiteral(MAPVET_BINARY_DIR "/mapvet-check"),
        { QStringLiteral("--terrain"), maps + QStringLiteral("/terrain.bmp"),
            QStringLiteral("--altitude"), maps + QStringLiteral("/altitude.bmp"),
            QStringLiteral("--definitions"), definitions, QStringLiteral("--preset"),
            QStringLiteral("0"), QStringLiteral("--out"), out.path() });
}

struct WindowRun
{
    double seconds = 0;
    qint64 longestPassMs = 0;
    int passes = 0;
    qsizetype criticalLines = 0;
    qsizetype points = 0;
};

/** Fills in the two bitmaps and the definitions folder, and the whole map as the rectangle. */
void fillFields(TForm1 &window, const QString &maps, const QString &definitions)
{
    window.findChild<QLineEdit *>(QStringLiteral("Edit1"))
        ->setText(maps + QStringLiteral("/terrain.bmp"));
    window.findChild<QLineEdit *>(QStringLiteral("Edit2"))
        ->setText(maps + QStringLiteral("/altitude.bmp"));
    window.findChild<QLineEdit *>(QStringLiteral("Edit3"))->setText(definitions);
    window.findChild<QComboBox *>(QStringLiteral("VyberMapy"))->setCurrentIndex(0);
    emit window.findChild<QComboBox *>(QStringLiteral("VyberMapy"))->activated(0);
}

WindowRun runInWindow(
    TForm1 &window, PassWatch &watch, const QString &maps, const QString &definitions)
{
    fillFields(window, maps, definitions);
    window.findChild<QCheckBox *>(QStringLiteral("AutoScroll"))->setChecked(true);

    WindowRun result;
    QElapsedTimer clock;
    watch.start();
    clock.start();
    window.findChild<QPushButton *>(QStringLiteral("TlZkontrolovat"))->click();
    result.seconds = clock.elapsed() / 1000.0;
    watch.stop();
    result.longestPassMs = watch.longestMs();
    result.passes = watch.passes();
    result.criticalLines = window.criticalReports().lineCount();
    result.points = window.errorPoints() ? window.errorPoints()->count() : 0;
    return result;
}

/**
 * Clicks "Cancel" when the run is a fifth done (in the first pass through the event loop after
 * that) and returns how long the run took to stop after it.
 */
double cancelLatencyMs(TForm1 &window, const QString &maps, const QString &definitions)
{
    QElapsedTimer sinceClick;
    auto *progress = window.findChild<QProgressBar *>(QStringLiteral("PBar"));
    QObject::connect(progress, &QProgressBar::valueChanged, &window, [&](int value) {
        if (value != 20)
            return;
        QTimer::singleShot(0, &window, [&] {
            sinceClick.start();
            window.findChild<QPushButton *>(QStringLiteral("TlStorno"))->click();
        });
    });
    fillFields(window, maps, definitions);
    window.findChild<QPushButton *>(QStringLiteral("TlZkontrolovat"))->click();
    return sinceClick.isValid() ? sinceClick.nsecsElapsed() / 1e6 : -1;
}

/** One case of the benchmark: which maps, under which definitions. */
struct Case
{
    const char *name;
    const char *maps; ///< below the maps folder
    const char *definitions;
    double target; ///< the window / headless ratio aimed at; 0: none, measured once
};

const Case Cases[] = { { "clean", "", "definitions", 1.2 }, { "all critical", "", "nothing", 1.4 },
    { "random colours", "/random", "definitions", 0 } };

/** The child's part: one check through a fresh window, its figures on one line. */
int runCase(const QString &name, const QString &maps)
{
    SilentDialogs dialogs;
    Dialogs::install(&dialogs);
    TForm1 window;
    window.show();
    PassWatch watch(&window);
    for (const Case &c : Cases) {
        if (name != QLatin1String(c.name))
            continue;
        const QString folder = maps + QLatin1String(c.maps);
        const WindowRun run = runInWindow(
            window, watch, folder, folder + QLatin1Char('/') + QLatin1String(c.definitions));
        std::printf("%.2f %d %lld %lld %lld\n", run.seconds, run.passes,
            static_cast<long long>(run.longestPassMs), static_cast<long long>(run.criticalLines),
            static_cast<long long>(run.points));
    }
    if (name == QLatin1String("cancel"))
        std::printf("%.1f\n", cancelLatencyMs(window, maps, maps + QStringLiteral("/nothing")));
    Dialogs::install(nullptr);
    return dialogs.shown == 0 ? 0 : 2;
}

/** One window run and one headless check of a case, as the child and /usr/bin/time saw them. */
struct CaseFigures
{
    bool ok = false;
    double runSeconds = 0; ///< from the click on "Check bitmaps" until the run returned
    ProcessFigures window;
    ProcessFigures headless;
    QList<QByteArray> run; ///< seconds, passes, longest gap, critical lines, points
};

CaseFigures measureCase(const Case &c, const QString &maps)
{
    CaseFigures figures;
    figures.window = timedProcess(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--case"), QLatin1String(c.name), maps });
    const QString folder = maps + QLatin1String(c.maps);
    figures.headless = headless(folder, folder + QLatin1Char('/') + QLatin1String(c.definitions));
    figures.run = figures.window.output.trimmed().split(' ');
    figures.ok = figures.window.ok && figures.headless.ok && figures.run.size() == 5;
    if (figures.ok)
        figures.runSeconds = figures.run[0].toDouble();
    return figures;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

QByteArray loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return "?";
    return file.readAll().split(' ').mid(0, 3).join(' ');
}

/**
 * Runs the case `runs` times, window and headless alternating so that both meet the same load,
 * and prints the medians of the window's run time and of the headless wall time, their ratio
 * beside the target, and the last run's details.
 */
void printCase(const Case &c, const QString &maps, int runs, double target)
{
    std::vector<double> windowRuns;
    std::vector<double> headlessRuns;
    CaseFigures last;
    for (int i = 0; i < runs; ++i) {
        last = measureCase(c, maps);
        if (!last.ok) {
            std::printf("%-14s failed\n", c.name);
            return;
        }
        windowRuns.push_back(last.runSeconds);
        headlessRuns.push_back(last.headless.wall);
    }
    const double window = median(windowRuns);
    const double check = median(headlessRuns);
    std::printf("%-14s medians of %d alternating runs: window run %.2f s, headless wall %.2f s, "
                "window / headless %.2f",
        c.name, runs, window, check, check > 0 ? window / check : 0.0);
    if (target > 0)
        std::printf(" (target %.2f)", target);
    std::printf("\n               last run: window process CPU %.2f s, peak %.0f MiB; headless "
                "CPU %.2f s, peak %.0f MiB; %s passes, longest pass gap %s ms; %s critical "
                "lines, %s points\n",
        last.window.cpu, last.window.peakMiB, last.headless.cpu, last.headless.peakMiB,
        last.run[1].constData(), last.run[2].constData(), last.run[3].constData(),
        last.run[4].constData());
    std::fflush(stdout);
}

} // namespace

/**
 * mapvet-window-benchmark [FOLDER [RUNS [CASE...]]]: checks the largest preset map through the real
 * main window (clean, with every pixel critical, and with random colours: every pixel critical with
 * a colour pair of its own), alternating with the headless checker on the same maps, RUNS times
 * (default 5; the random colours once), and prints the medians and their ratio. Each check runs in
 * a process of its own, so that each peak memory figure is its own. The maps are written to FOLDER
 * (default: bench-maps in the build folder) when they are not there yet. CASE names the cases to
 * run (clean, "all critical", "random colours", cancel; default all). (--case NAME FOLDER runs one
 * case in this process.)
 */
int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.value(1) == QLatin1String("--case"))
        return runCase(arguments.value(2), arguments.value(3));
    const QString maps = arguments.value(1, QStringLiteral(MAPVET_BENCH_MAPS_DIR));
    try {
        if (!QFileInfo::exists(maps + QStringLiteral("/terrain.bmp")))
            bench::makeLargeMaps(maps);
        if (!QFileInfo::exists(maps + QStringLiteral("/random/terrain.bmp")))
            bench::makeRandomMaps(maps + QStringLiteral("/random"));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }

    const int runs = std::max(1, arguments.value(2, QStringLiteral("5")).toInt());
    std::printf("load average before: %s\n", loadAverage().constData());
    const QStringList chosen = arguments.mid(3);
    const auto wanted = [&](const char *name) {
        return chosen.isEmpty() || chosen.contains(QLatin1String(name));
    };
    for (const Case &c : Cases) {
        if (wanted(c.name))
            printCase(c, maps, c.target > 0 ? runs : 1, c.target);
    }
    if (wanted("cancel")) {
        const ProcessFigures cancel = timedProcess(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--case"), QStringLiteral("cancel"), maps });
        std::printf("cancel         the run stopped %s ms after the click\n",
            cancel.ok ? cancel.output.trimmed().constData() : "(failed)");
    }
    std::printf("load average after: %s\n", loadAverage().constData());
    return 0;
}
