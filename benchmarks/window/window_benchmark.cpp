#include "MapMaker.h"

#include "check/ErrorPointList.h"
#include "shell/Dialogs.h"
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

/** Boxes would wait for a person: the benchmark only counts them. */
class SilentDialogs final : public Dialogs
{
public:
    int shown = 0;
    void showMessage(QWidget *, const QString &text) override { report(text); }
    void showError(QWidget *, const QString &text) override { report(text); }
    Answer confirm(QWidget *, const QString &, const QString &) override { return Answer::No; }
    QString openFile(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString chooseFolder(QWidget *, const QString &) override { return {}; }
    QString saveFile(QWidget *, const QString &, const QString &, const QString &) override { return {}; }

private:
    void report(const QString &text)
    {
        ++shown;
        std::fprintf(stderr, "box: %s\n", qPrintable(text));
    }
};

/** The longest time between two passes through the event loop: how long a click waits. */
class PassWatch : public QObject
{
public:
    explicit PassWatch(QObject *parent) : QObject(parent)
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

double peakResidentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

double headlessSeconds(const QString &maps, const QString &definitions)
{
    QTemporaryDir out;
    QProcess process;
    QElapsedTimer clock;
    clock.start();
    process.start(QStringLiteral(MAPVET_BINARY_DIR "/mapvet-check"),
                  {QStringLiteral("--terrain"), maps + QStringLiteral("/terrain.bmp"), QStringLiteral("--altitude"),
                   maps + QStringLiteral("/altitude.bmp"), QStringLiteral("--definitions"), definitions,
                   QStringLiteral("--preset"), QStringLiteral("0"), QStringLiteral("--out"), out.path()});
    if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    return clock.elapsed() / 1000.0;
}

struct WindowRun
{
    double seconds = 0;
    qint64 longestPassMs = 0;
    int passes = 0;
    qsizetype criticalLines = 0;
    qsizetype points = 0;
};

WindowRun runInWindow(TForm1 &window, PassWatch &watch, const QString &maps, const QString &definitions)
{
    window.Edit1->setText(maps + QStringLiteral("/terrain.bmp"));
    window.Edit2->setText(maps + QStringLiteral("/altitude.bmp"));
    window.Edit3->setText(definitions);
    window.VyberMapy->setCurrentIndex(0);
    emit window.VyberMapy->activated(0);
    window.AutoScroll->setChecked(true);

    WindowRun result;
    QElapsedTimer clock;
    watch.start();
    clock.start();
    window.TlZkontrolovat->click();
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
        window.TlStorno->click();
    });
    window.Edit3->setText(definitions);
    window.Edit1->setText(maps + QStringLiteral("/terrain.bmp"));
    window.TlZkontrolovat->click();
    return sinceClick.isValid() ? sinceClick.nsecsElapsed() / 1e6 : -1;
}

void print(const char *name, const WindowRun &run, double headless)
{
    std::printf("%-14s window %.2f s, headless %.2f s, ratio %.2f; %d passes, longest pass gap %lld ms; "
                "%lld critical lines, %lld points\n",
                name, run.seconds, headless, headless > 0 ? run.seconds / headless : 0.0, run.passes,
                static_cast<long long>(run.longestPassMs), static_cast<long long>(run.criticalLines),
                static_cast<long long>(run.points));
}

} // namespace

/**
 * mapvet-window-benchmark [FOLDER]: checks the largest preset map through the real main
 * window, clean and with every pixel critical, next to the headless checker on the same
 * maps. The maps are written to FOLDER (default: bench-maps in the build folder) when they
 * are not there yet.
 */
int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const QString maps = arguments.value(1, QStringLiteral(MAPVET_BENCH_MAPS_DIR));
    try {
        if (!QFileInfo::exists(maps + QStringLiteral("/terrain.bmp")))
            bench::makeLargeMaps(maps);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    const QString definitions = maps + QStringLiteral("/definitions");
    const QString nothing = maps + QStringLiteral("/nothing");

    SilentDialogs dialogs;
    Dialogs::install(&dialogs);
    TForm1 window;
    window.show();
    PassWatch watch(&window);

    const WindowRun clean = runInWindow(window, watch, maps, definitions);
    print("clean", clean, headlessSeconds(maps, definitions));
    const double cancel = cancelLatencyMs(window, maps, nothing);
    std::printf("cancel         the run stopped %.1f ms after the click\n", cancel);
    const WindowRun critical = runInWindow(window, watch, maps, nothing);
    print("all critical", critical, headlessSeconds(maps, nothing));
    std::printf("peak memory    %.0f MiB resident\n", peakResidentMiB());
    Dialogs::install(nullptr);
    return dialogs.shown == 0 ? 0 : 1;
}
