#include "MapMaker.h"
#include "SilentDialogs.h"

#include "shell/MainWindow.h"
#include "shell/SettledFileWatcher.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace {

using namespace mapvet;

/** Pairs of a clicked check and a save, alternating; each kind's median is over these. */
constexpr int Rounds = 8;
/** A run that shows no result in this time counts as lost. */
constexpr int ResultTimeoutMs = 120000;

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    return QString::fromLatin1(file.readAll().trimmed());
}

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

/** The times of one kind in the order measured, then their median. */
void printTimes(const char *what, const std::vector<double> &times)
{
    QString list;
    for (const double time : times)
        list += QString::number(time, 'f', 0) + QLatin1Char(' ');
    std::printf(
        "  %-36s median %8.1f ms   (%s)\n", what, median(times), qPrintable(list.trimmed()));
}

template <typename Control> Control *control(QWidget *window, const char *name)
{
    auto *found = window->findChild<Control *>(QLatin1String(name));
    if (!found)
        throw std::runtime_error(std::string("the main window has no ") + name);
    return found;
}

/** Copies the large map pair and its definitions into folder, so that saves touch only copies. */
void copyMaps(const QString &from, const QString &to)
{
    namespace fs = std::filesystem;
    fs::copy(fs::path(from.toStdString()), fs::path(to.toStdString()),
        fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

/**
 * The main window with the large map filled in and "Re-check on save" on; its controls are
 * reached by their object names.
 */
class RecheckBench
{
public:
    RecheckBench(QWidget *window, const QString &maps)
        : m_maps(maps)
        , m_check(control<QPushButton>(window, "TlZkontrolovat"))
        , m_statusBar(control<QStatusBar>(window, "StatusBar"))
    {
        control<QLineEdit>(window, "Edit1")->setText(terrainPath());
        control<QLineEdit>(window, "Edit2")->setText(maps + QStringLiteral("/altitude.bmp"));
        control<QLineEdit>(window, "Edit3")->setText(maps + QStringLiteral("/definitions"));
        auto *presets = control<QComboBox>(window, "VyberMapy");
        presets->setCurrentIndex(0);
        emit presets->activated(0);
        control<QAction>(window, "RecheckOnSave")->setChecked(true);
        m_bytes = readTerrain();
    }

    QString terrainPath() const { return m_maps + QStringLiteral("/terrain.bmp"); }
    QString lastResult() const { return m_result; }
    /** The run's own time as its result line gives it ("… in 0.23 s …"), in milliseconds. */
    double lastRunMs() const
    {
        const QRegularExpressionMatch match
            = QRegularExpression(QStringLiteral(" in ([0-9.]+) s")).match(m_result);
        return match.hasMatch() ? match.captured(1).toDouble() * 1000 : -1;
    }

    /** Milliseconds from the click on "Check bitmaps" to the result line. */
    double clickedCheck()
    {
        m_statusBar->clearMessage();
        QElapsedTimer clock;
        clock.start();
        m_check->click();
        return waitForResult(clock);
    }

    /** Milliseconds from the end of a save to the result line; the save rewrites the terrain. */
    double savedCheck(bool renameOver, double *writeMs)
    {
        m_statusBar->clearMessage();
        QElapsedTimer clock;
        clock.start();
        if (renameOver)
            writeBesideAndRename();
        else
            writeInPlace();
        *writeMs = double(clock.nsecsElapsed()) / 1e6;
        clock.start();
        return waitForResult(clock);
    }

private:
    QByteArray readTerrain() const
    {
        QFile file(terrainPath());
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read " + terrainPath().toStdString());
        return file.readAll();
    }

    void writeInPlace() const
    {
        QFile file(terrainPath());
        if (!file.open(QIODevice::ReadWrite) || file.write(m_bytes) != m_bytes.size())
            throw std::runtime_error("cannot write " + terrainPath().toStdString());
    }

    /** As editors save: a new file beside the old one, renamed over it. */
    void writeBesideAndRename() const
    {
        const QString beside = terrainPath() + QStringLiteral(".new");
        {
            QFile file(beside);
            if (!file.open(QIODevice::WriteOnly) || file.write(m_bytes) != m_bytes.size())
                throw std::runtime_error("cannot write " + beside.toStdString());
        }
        std::filesystem::rename(beside.toStdString(), terrainPath().toStdString());
    }

    double waitForResult(const QElapsedTimer &clock)
    {
        double elapsed = -1;
        if (m_statusBar->currentMessage().isEmpty()) {
            QEventLoop loop;
            QObject::connect(
                m_statusBar, &QStatusBar::messageChanged, &loop, [&loop](const QString &message) {
                    if (!message.isEmpty())
                        loop.quit();
                });
            QTimer::singleShot(ResultTimeoutMs, &loop, &QEventLoop::quit);
            loop.exec();
        }
        if (!m_statusBar->currentMessage().isEmpty())
            elapsed = double(clock.nsecsElapsed()) / 1e6;
        m_result = m_statusBar->currentMessage();
        return elapsed;
    }

    QString m_maps;
    QPushButton *m_check;
    QStatusBar *m_statusBar;
    QByteArray m_bytes;
    QString m_result;
};

} // namespace

/**
 * mapvet-recheck-benchmark [FOLDER]: how soon the result line of a re-check appears after a
 * save of the largest preset's clean map pair, beside the same check started by a click. The
 * clean maps of FOLDER (default: bench-maps in the build folder; written there when absent)
 * are copied to a temporary folder; clicks and saves alternate (saves alternating between a
 * write in place and a new file renamed over the old one) in the real main window.
 */
int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QString maps
        = QCoreApplication::arguments().value(1, QStringLiteral(MAPVET_BENCH_MAPS_DIR));
    bench::SilentDialogs dialogs;
    Dialogs::install(&dialogs);
    try {
        if (!QFileInfo::exists(maps + QStringLiteral("/terrain.bmp")))
            bench::makeLargeMaps(maps);
        QTemporaryDir copy;
        copyMaps(maps, copy.path());
        std::printf("load average at start: %s\n", qPrintable(loadAverage()));
        TForm1 window;
        window.show();
        RecheckBench bench(&window, copy.path());
        bench.clickedCheck(); // the first run warms the caches
        std::printf("result line: %s\n", qPrintable(bench.lastResult()));
        std::vector<double> clicked, inPlace, renamed, writes, clickedRuns, savedRuns;
        for (int round = 0; round < Rounds; ++round) {
            clicked.push_back(bench.clickedCheck());
            clickedRuns.push_back(bench.lastRunMs());
            double writeMs = 0;
            const bool renameOver = round % 2 == 1;
            (renameOver ? renamed : inPlace).push_back(bench.savedCheck(renameOver, &writeMs));
            savedRuns.push_back(bench.lastRunMs());
            writes.push_back(writeMs);
        }
        const double settle = SettledFileWatcher::DefaultSettleMs;
        const double click = median(clicked);
        std::vector<double> saved = inPlace;
        saved.insert(saved.end(), renamed.begin(), renamed.end());
        const double budget = settle + 1.2 * click;
        std::printf("%d clicked checks, %d saves (%zu in place, %zu renamed over), alternating:\n",
            Rounds, Rounds, inPlace.size(), renamed.size());
        printTimes("click to result line", clicked);
        printTimes("save to result line, in place", inPlace);
        printTimes("save to result line, renamed over", renamed);
        printTimes("save to result line, all saves", saved);
        printTimes("(writing the bitmap, not counted)", writes);
        printTimes("the run itself, clicked", clickedRuns);
        printTimes("the run itself, after a save", savedRuns);
        std::printf("  budget: settle %.0f ms + 1.2 x click = %.1f ms; save / budget %.2f "
                    "(target at most 1)\n",
            settle, budget, median(saved) / budget);
        std::printf("  (save - settle) / click %.2f (target at most 1.2)\n",
            (median(saved) - settle) / click);
        std::printf("load average at end: %s\n", qPrintable(loadAverage()));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    Dialogs::install(nullptr);
    return dialogs.shown == 0 ? 0 : 2;
}
