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
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <exception>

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

WindowRun runInWindow(
    TForm1 &window, PassWatch &watch, const QString &maps, const QString &definitions)
{
    window.findChild<QLineEdit *>(QStringLiteral("Edit1"))
        ->setText(maps + QStringLiteral("/terrain.bmp"));
    window.findChild<QLineEdit *>(QStringLiteral("Edit2"))
        ->setText(maps + QStringLiteral("/altitude.bmp"));
    window.findChild<QLineEdit *>(QStringLiteral("Edit3"))->setText(definitions);
    window.findChild<QComboBox *>(QStringLiteral("VyberMapy"))->setCurrentIndex(0);
    emit window.findChild<QComboBox *>(QStringLiteral("VyberMapy"))->activated(0);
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

/** Clicks "Cancel" after some rows and returns how long the run took to stop after it. */
double cancelLatencyMs(TForm1 &window, const QString &maps, const QString &definitions)
{
    QElapsedTimer sinceClick;
    QTimer::singleShot(500, &window, [&] {
        sinceClick.start();
        window.findChild<QPushButton *>(QStringLiteral("TlStorno"))->click();
    });
    window.findChild<QLineEdit *>(QStringLiteral("Edit1"))
        ->setText(maps + QStringLiteral("/terrain.bmp"));
    window.findChild<QLineEdit *>(QStringLiteral("Edit2"))
        ->setText(maps + QStringLiteral("/altitude.bmp"));
    window.findChild<QLineEdit *>(QStringLiteral("Edit3"))->setText(definitions);
    window.findChild<QComboBox *>(QStringLiteral("VyberMapy"))->setCurrentIndex(0);
    emit window.findChild<QComboBox *>(QStringLiteral("VyberMapy"))->activated(0);
    window.findChild<QPushButton *>(QStringLiteral("TlZkontrolovat"))->click();
    return sinceClick.isValid() ? sinceClick.nsecsElapsed() / 1e6 : -1;
}

/** One case of the benchmark: which maps, under which definitions. */
struct Case
{
    const char *name;
    const char *maps; ///< below the maps folder
    const char *definitions;
};

const Case Cases[] = { { "clean", "", "definitions" }, { "all critical", "", "nothing" },
    { "random colours", "/random", "definitions" } };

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
        const WindowRun run = runInWindow(window, watch, folder, folder + '/' + c.definitions);
        std::printf("%.2f %d %lld %lld %lld\n", run.seconds, run.passes,
            static_cast<long long>(run.longestPassMs), static_cast<long long>(run.criticalLines),
            static_cast<long long>(run.points));
    }
    if (name == QLatin1String("cancel"))
        std::printf("%.1f\n", cancelLatencyMs(window, maps, maps + QStringLiteral("/nothing")));
    Dialogs::install(nullptr);
    return dialogs.shown == 0 ? 0 : 2;
}

void printCase(const Case &c, const QString &maps)
{
    const QString self = QCoreApplication::applicationFilePath();
    const ProcessFigures window
        = timedProcess(self, { QStringLiteral("--case"), QLatin1String(c.name), maps });
    const QString folder = maps + QLatin1String(c.maps);
    const ProcessFigures check = headless(folder, folder + '/' + c.definitions);
    const QList<QByteArray> run = window.output.trimmed().split(' ');
    if (!window.ok || !check.ok || run.size() != 5) {
        std::printf("%-14s failed\n", c.name);
        return;
    }
    const double seconds = run[0].toDouble();
    std::printf(
        "%-14s window: run %.2f s, process CPU %.2f s, peak %.0f MiB; headless: wall %.2f s, "
        "CPU %.2f s, peak %.0f MiB; run/headless %.2f; %s passes, longest pass gap %s ms; "
        "%s critical lines, %s points\n",
        c.name, seconds, window.cpu, window.peakMiB, check.wall, check.cpu, check.peakMiB,
        check.wall > 0 ? seconds / check.wall : 0.0, run[1].constData(), run[2].constData(),
        run[3].constData(), run[4].constData());
    std::fflush(stdout);
}

} // namespace

/**
 * mapvet-window-benchmark [FOLDER]: checks the largest preset map through the real main
 * window (clean, with every pixel critical, and with random colours: every pixel critical
 * with a colour pair of its own), next to the headless checker on the same maps. Each check
 * runs in a process of its own, so that each peak memory figure is its own. The maps are
 * written to FOLDER (default: bench-maps in the build folder) when they are not there yet.
 * (--case NAME FOLDER runs one case in this process.)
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

    for (const Case &c : Cases)
        printCase(c, maps);
    const ProcessFigures cancel = timedProcess(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--case"), QStringLiteral("cancel"), maps });
    std::printf("cancel         the run stopped %s ms after the click\n",
        cancel.ok ? cancel.output.trimmed().constData() : "(failed)");
    return 0;
}
