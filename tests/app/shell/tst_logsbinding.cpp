/*
 * Tests how the main window handles its check logs. When a run's list of unmatched reports reaches
 * a threshold, the run spills that list into numbered temp logs. It then asks whether to merge
 * them into unmatched_log.txt, and "Save log" writes the critical and unmatched logs. `init`
 * builds a fresh fake dialogs object, map fixture, temporary folder and window for each test, and
 * points the window's `CheckLogs` at that folder. Tests drive the window by clicking its controls.
 * They act at the merge prompt through the `FakeDialogs` `onBox` hook, sometimes deferred by a
 * zero timer so the action runs inside the merge's first event-loop pass. Each row of
 * `fileFaultLeavesTheWindowUsable` pairs a fault with the error text it must raise, a check of the
 * files it must keep and the message a later "Save log" must give.
 */
#include "check/CheckLogs.h"
#include "check/ErrorPointList.h"
#include "shell/LogsBinding.h"
#include "shell/MainWindow.h"
#include "support/PathText.h"

#include "FakeDialogs.h"
#include "FullDiskFolder.h"
#include "LockHolder.h"
#include "MainWindowControls.h"
#include "MapFixture.h"
#include "support/PathText.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

using namespace mapvet;
using mapvet::test::commandStates;
using mapvet::test::controls;
using mapvet::test::MapFixture;
using mapvet::test::MapPixels;

namespace {

using Answer = Dialogs::Answer;

// Expected entry in `confirmations` for the merge prompt while the logs sit in the test's
// temporary folder. `logsInTheUsersFolderNameIt` shows the same text naming a full path when the
// folder is the user's.
const QString Prompt
    = QStringLiteral("Confirm|Log is long. Split temp logs to unmatched_log.txt ?");
// The message after a "Save log" that wrote both logs in full.
const QString Saved = QStringLiteral("Logs saved to program directory.");
// The message after a "Save log" that follows a merge that stopped part way. %1 is the range
// already joined, e.g. "temp_log1.txt" or "temp_log1.txt to temp_log2.txt" in the fault rows.
const QString partlySaved = QStringLiteral(
    "critical_log.txt and unmatched_log-rest.txt (the unmatched list) saved to program directory. "
    "unmatched_log.txt kept: it holds %1, joined before the merge stopped.");

// Gives "<missing>" instead of empty bytes when the file cannot be opened, so a comparison tells
// an absent file from an empty one. The check of unmatched_log-rest.txt relies on this.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A failing `QVERIFY` here returns from this helper only; the test records the failure but the
    // caller carries on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

/** The bytes a log holds for a list: every line followed by CR LF. */
QByteArray logBytes(const ReportList &list)
{
    // A list of three lines yields three CR LF pairs, so `count('\n')` on a log equals the list's
    // `lineCount`.
    QByteArray bytes;
    for (qsizetype i = 0; i < list.lineCount(); ++i)
        bytes += QByteArray::fromStdString(list.line(i)) + "\r\n";
    return bytes;
}

bool hourglassShown()
{
    // True only while an override cursor is set and it is the wait cursor. Tests use it to see
    // that the window looks busy during work and restores the cursor afterwards.
    return QApplication::overrideCursor()
        && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
}

/** The files of folder that this process still holds open; Linux tells, elsewhere none. */
QStringList openFilesIn(const QString &folder)
{
    // Each entry of /proc/self/fd is a symlink to an open file. Where that directory does not
    // exist the list stays empty, so the check passes.
    QStringList open;
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    for (const QString &name :
        descriptors.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = QFile::symLinkTarget(descriptors.filePath(name));
        // Compared against the folder's canonical path, so a symlink in the temporary path does
        // not hide a match.
        if (target.startsWith(QDir(folder).canonicalPath()))
            open << target;
    }
    return open;
}

// What `commandStates` must report once nothing is running. During a merge the last three read
// "shown disabled" instead.
const QString EndOfRun = QStringLiteral("shown, hidden, shown, shown, shown");

/** Runs action inside the next box only: the merge prompt, where a test acts as a person would. */
void atTheNextBox(test::FakeDialogs &dialogs, std::function<void()> action)
{
    // The hook clears itself before running the action, so any later box, such as the error or
    // message a fault leads to, does not run it again. The action is copied into `once` first
    // because assigning nullptr destroys this lambda and the action it captured, while it is still
    // running.
    dialogs.onBox = [&dialogs, action] {
        const std::function<void()> once = action;
        dialogs.onBox = nullptr;
        once();
    };
}

/** Makes a run or "Save log" of the window meet a fault of the log files. */
using Fault = std::function<void(TForm1 &, test::FakeDialogs &, const CheckLogs &)>;
/** Checks, after the fault, that nothing already written was lost; may give the disk room again. */
using Kept = std::function<void(const CheckLogs &, test::FullDiskFolder &)>;

} // namespace

/** The check logs driven through the main window: spills, the merge prompt and "Save log". */
class TestLogsBinding : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls `init` before and `cleanup` after every test function and every data row, so no
    // test sees another's files or window.
    void init();
    void cleanup();

    void spillsAtFiftyThousandLinesWithTheHeader_data();
    void spillsAtFiftyThousandLinesWithTheHeader();
    void yesJoinsTheTempLogsAndSaveLogLeavesTheJoinedLog();
    void noDeletesTheTempLogsAndSaveLogWritesTheList();
    void closedPromptLeavesTheTempLogsForALaterRun();
    void cancelledRunThatSpilledStillAsks();
    void saveLogTwiceReplacesTheFiles();
    void logsInTheUsersFolderNameIt();
    void fileFaultLeavesTheWindowUsable_data();
    void fileFaultLeavesTheWindowUsable();
    void manyLogsLeftAreNamedInPart();
    void reportedTimeLeavesOutThePrompt();
    void checkBitmapsIsIgnoredDuringTheMerge();
    void closingLeavesEveryTempLogAsItWas_data();
    void closingLeavesEveryTempLogAsItWas();
    void theFolderIsHeldFromTheFirstSpillToTheEndOfTheMerge();
    void anotherCheckWritingTheFolderStopsThisOne();

private:
    /** Points the window at a map of width × height whose every pixel is an unmatched group. */
    void useUnmatchedMap(int width, int height);
    /** A run of the unmatched 3 × 6 map that spills three times (after rows 0, 2 and 4). */
    void runWithThreeSpills(Answer answer);
    /** What unmatched_log.txt must hold after a merge: the list of the same run without spills. */
    QByteArray wholeUnmatchedLog();
    void clickCheck();
    void clickSaveLog();
    QStringList tempLogs() const;
    /** Every temporary log's name with its bytes, as one comparable text. */
    QString tempLogContents() const;
    /** Runs action inside the merge's first pass through the event loop. */
    void duringTheMerge(std::function<void()> action);

    std::unique_ptr<test::FakeDialogs> m_dialogs;
    std::unique_ptr<MapFixture> m_maps;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<TForm1> m_window;
};

// Checks that the window's default log folder is the program's directory, then points it at a
// fresh temporary folder before showing the window, so no test writes beside the test binary.
void TestLogsBinding::init()
{
    m_dialogs = std::make_unique<test::FakeDialogs>();
    m_maps = std::make_unique<MapFixture>();
    m_folder = std::make_unique<QTemporaryDir>();
    m_window = std::make_unique<TForm1>();
    // The default folder is compared with a trailing slash, the form `textFromPath` gives for a
    // folder.
    QCOMPARE(textFromPath(m_window->logs().files().folder()),
        QCoreApplication::applicationDirPath() + QLatin1Char('/'));
    m_window->logs().files() = CheckLogs(pathFromText(m_folder->path()));
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestLogsBinding::cleanup()
{
    // Destroyed in reverse order of creation, window first, so the window never outlives the
    // folder it writes to or the fake dialogs it calls.
    m_window.reset();
    m_folder.reset();
    m_maps.reset();
    m_dialogs.reset();
}

void TestLogsBinding::useUnmatchedMap(int width, int height)
{
    // Water terrain over land altitude makes every pixel a mismatched pair, one report line each,
    // as in "0, 5 - (0,0,200 water) - (0,255,0 land)".
    m_maps->writeTerrain(MapPixels(width, height, test::TerrainWater));
    m_maps->writeAltitude(MapPixels(width, height, test::AltitudeLand));
    m_maps->writeAltitudeDefinitions();
    m_maps->writeTerrainDefinitions();
    controls(*m_window).Edit1->setText(textFromPath(m_maps->terrainPath()));
    controls(*m_window).Edit2->setText(textFromPath(m_maps->altitudePath()));
    // Edit3 gets the folder of the map files and their definitions.
    controls(*m_window).Edit3->setText(textFromPath(m_maps->dir()));
    // The region runs from (0,0) to (width − 1, height − 1), so the check covers every pixel of
    // the map.
    controls(*m_window).HodnotaX1->setText(QStringLiteral("0"));
    controls(*m_window).HodnotaY1->setText(QStringLiteral("0"));
    controls(*m_window).HodnotaX2->setText(QString::number(width - 1));
    controls(*m_window).HodnotaY2->setText(QString::number(height - 1));
    controls(*m_window).CheckGroups->setChecked(true);
}

void TestLogsBinding::runWithThreeSpills(Answer answer)
{
    // With two header lines and three lines per row, a threshold of 5 spills at 5 lines after row
    // 0, at 6 after rows 1–2 and at 6 after rows 3–4. Row 5's three lines stay in memory.
    useUnmatchedMap(3, 6);
    m_window->logs().files().setSpillThreshold(5);
    // One answer is queued because exactly one prompt is expected, as the next line checks.
    m_dialogs->confirmAnswers = { answer };
    clickCheck();
    QCOMPARE(m_dialogs->confirmations, QStringList { Prompt });
}

QByteArray TestLogsBinding::wholeUnmatchedLog()
{
    CheckLogs &files = m_window->logs().files();
    // The run uses the default threshold, under which 2 + 18 lines never spill; the test's own
    // threshold is restored afterwards. The run also leaves its results in the window until the
    // next run replaces them.
    const qsizetype threshold = files.spillThreshold();
    files.setSpillThreshold(CheckLogs::SpillThreshold);
    clickCheck();
    files.setSpillThreshold(threshold);
    return logBytes(m_window->unmatchedReports());
}

void TestLogsBinding::clickCheck()
{
    // The tests compare results right after each click, so a run, its prompt and any merge have
    // all finished when the click returns.
    QTest::mouseClick(controls(*m_window).TlZkontrolovat, Qt::LeftButton);
}

void TestLogsBinding::clickSaveLog()
{
    QTest::mouseClick(controls(*m_window).TlLog, Qt::LeftButton);
}

QStringList TestLogsBinding::tempLogs() const
{
    // Sorted by name, not by number: temp_log10.txt comes before temp_log3.txt.
    return QDir(m_folder->path())
        .entryList({ QStringLiteral("temp_log*.txt") }, QDir::Files, QDir::Name);
}

QString TestLogsBinding::tempLogContents() const
{
    QString contents;
    // Hex keeps each file's bytes exact. Any log that is changed, added or removed changes the
    // returned text.
    for (const QString &name : tempLogs())
        contents += name + QLatin1Char('=')
            + QString::fromLatin1(fileBytes(QDir(m_folder->path()).filePath(name)).toHex())
            + QLatin1Char(' ');
    return contents;
}

void TestLogsBinding::duringTheMerge(std::function<void()> action)
{
    // At the prompt this queues the action with zero delay. The box returns, the merge begins, and
    // the action runs in the merge's first pass through the event loop. Using the window as the
    // timer's context drops the action if the window is gone.
    atTheNextBox(*m_dialogs, [this, action] { QTimer::singleShot(0, m_window.get(), action); });
}

void TestLogsBinding::spillsAtFiftyThousandLinesWithTheHeader_data()
{
    QTest::addColumn<int>("reportLines");
    QTest::addColumn<bool>("spilled");

    // With 2 header lines, 49,999 lines stay in memory, while 50,000 reach the threshold and
    // spill.
    QTest::newRow("2 + 49,997 lines") << 49'997 << false;
    QTest::newRow("2 + 49,998 lines") << 49'998 << true;
}

void TestLogsBinding::spillsAtFiftyThousandLinesWithTheHeader()
{
    QFETCH(int, reportLines);
    QFETCH(bool, spilled);

    // 78 rows of 641 pixels make 49,998 lines; a clean last row spills nothing more.
    const int width = 641;
    const int height = 79;
    MapPixels terrain(width, height, test::TerrainWater);
    // Pixels from index `reportLines` on, in row-major order, turn to land, so only the first
    // `reportLines` pixels mismatch. For example, 49,997 = 77 × 641 + 640 leaves the last pixel of
    // row 77 clean.
    for (int i = reportLines; i < width * height; ++i)
        terrain.at(i % width, i / width) = test::TerrainLand;
    useUnmatchedMap(width, height);
    m_maps->writeTerrain(terrain);
    // Closing the prompt keeps temp_log1.txt, so its lines can be counted below.
    m_dialogs->confirmAnswers = { Answer::Closed };
    clickCheck();

    QCOMPARE(m_dialogs->confirmations, spilled ? QStringList { Prompt } : QStringList {});
    QCOMPARE(
        tempLogs(), spilled ? QStringList { QStringLiteral("temp_log1.txt") } : QStringList {});
    // After the spill the in-memory list is empty, because the clean row 78 adds no line.
    QCOMPARE(m_window->unmatchedReports().lineCount(), spilled ? 0 : 2 + reportLines);
    if (spilled)
        QCOMPARE(
            fileBytes(textFromPath(m_window->logs().files().tempLogPath(1))).count('\n'), 50'000);
}

void TestLogsBinding::yesJoinsTheTempLogsAndSaveLogLeavesTheJoinedLog()
{
    useUnmatchedMap(3, 6);
    // The reference log comes from an unspilled run of the same map.
    const QByteArray whole = wholeUnmatchedLog();
    const CheckLogs &files = m_window->logs().files();

    QString inTheFirstPass;
    // Progress, cursor, the temp logs present and the command states are recorded in the merge's
    // first pass and compared after the run.
    duringTheMerge([&] {
        inTheFirstPass
            = QStringLiteral("%1/%2 %3 %4 %5")
                  .arg(controls(*m_window).PBar->value())
                  .arg(controls(*m_window).PBar->maximum())
                  .arg(hourglassShown() ? QStringLiteral("busy") : QStringLiteral("idle"))
                  .arg(tempLogs().join(QLatin1Char(',')))
                  .arg(commandStates(*m_window));
    });
    runWithThreeSpills(Answer::Yes);

    // In the first pass the bar already shows 1 of 4, the hourglass is on, all three temp logs
    // still exist and the last three commands are disabled.
    QCOMPARE(inTheFirstPass,
        QStringLiteral("1/4 busy temp_log1.txt,temp_log2.txt,temp_log3.txt shown, hidden, "
                       "shown disabled, shown disabled, shown disabled"));
    QVERIFY(
        whole.startsWith("Format: X,Y - Terrain (R,G,B - type) - Altitude (R,G,B - type)\r\n---"));
    QCOMPARE(fileBytes(textFromPath(files.unmatchedLogPath())), whole);
    QCOMPARE(tempLogs(), QStringList {});
    // Row 5's three lines stay in the window's list after the merge.
    QCOMPARE(m_window->unmatchedReports().lineCount(), 3);
    QVERIFY(m_window->logs().logsMerged());
    // After the merge the bar resets to 0 but keeps its maximum of 4.
    QCOMPARE(controls(*m_window).PBar->value(), 0);
    QCOMPARE(controls(*m_window).PBar->maximum(), 4);
    QVERIFY(!hourglassShown());
    QCOMPARE(commandStates(*m_window), EndOfRun);
    QVERIFY(m_dialogs->errors.isEmpty());

    // Overwriting the merged log with a marker shows that "Save log" leaves a merged unmatched log
    // alone and writes only the critical log.
    writeBytes(textFromPath(files.unmatchedLogPath()), "joined\r\n");
    bool busyAtMessage = false;
    // Records the cursor while the "Saved" box is up: the hourglass must still show then and be
    // gone afterwards.
    m_dialogs->onBox = [&] { busyAtMessage = hourglassShown(); };
    clickSaveLog();
    QCOMPARE(m_dialogs->messages, QStringList { Saved });
    QVERIFY(busyAtMessage);
    QVERIFY(!hourglassShown());
    QVERIFY(controls(*m_window).TlLog->isEnabled());
    QCOMPARE(
        fileBytes(textFromPath(files.criticalLogPath())), logBytes(m_window->criticalReports()));
    QCOMPARE(fileBytes(textFromPath(files.unmatchedLogPath())), QByteArray("joined\r\n"));
}

void TestLogsBinding::noDeletesTheTempLogsAndSaveLogWritesTheList()
{
    // Answering No deletes the temp logs and writes no unmatched log. "Save log" then writes only
    // what is still in memory: row 5's three lines.
    runWithThreeSpills(Answer::No);

    QCOMPARE(tempLogs(), QStringList {});
    QVERIFY(!QFile::exists(textFromPath(m_window->logs().files().unmatchedLogPath())));
    QVERIFY(!m_window->logs().logsMerged());
    clickSaveLog();
    QCOMPARE(fileBytes(textFromPath(m_window->logs().files().unmatchedLogPath())),
        QByteArray("0, 5 - (0,0,200 water) - (0,255,0 land)\r\n"
                   "1, 5 - (0,0,200 water) - (0,255,0 land)\r\n"
                   "2, 5 - (0,0,200 water) - (0,255,0 land)\r\n"));
    QCOMPARE(m_dialogs->messages, QStringList { Saved });
}

void TestLogsBinding::logsInTheUsersFolderNameIt()
{
    const QTemporaryDir program;
    const QTemporaryDir dataHome;
    // `XDG_DATA_HOME` is redirected so the user's data folder falls inside a temporary directory.
    // The scope guard restores the old value, or unsets the variable if it had none.
    const QByteArray savedDataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
    const auto restore = qScopeGuard([&] {
        if (savedDataHome.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", savedDataHome);
    });
    // The program's folder is refused as an installed program's is.
    m_window->logs().files() = CheckLogs::forProgramIn(pathFromText(program.path()),
        QCoreApplication::applicationName().toStdString(),
        [](const std::filesystem::path &) { return false; });
    const CheckLogs &files = m_window->logs().files();
    // The expected folder is the data home joined with the application's name.
    const QString folder = dataHome.path() + QLatin1Char('/') + QCoreApplication::applicationName();
    QCOMPARE(textFromPath(files.folder()), folder + QLatin1Char('/'));

    useUnmatchedMap(3, 6);
    m_window->logs().files().setSpillThreshold(5);
    m_dialogs->confirmAnswers = { Answer::Yes };
    clickCheck();
    clickSaveLog();

    // With the logs outside the program's folder, the prompt and the message name the full native
    // path.
    QCOMPARE(m_dialogs->confirmations,
        QStringList { QStringLiteral("Confirm|Log is long. Split temp logs to %1 ?")
                          .arg(QDir::toNativeSeparators(textFromPath(files.unmatchedLogPath()))) });
    QCOMPARE(m_dialogs->messages,
        QStringList { QStringLiteral("Logs saved to %1.").arg(QDir::toNativeSeparators(folder)) });
    QCOMPARE(QDir(folder).entryList(QDir::Files),
        (QStringList { QStringLiteral("critical_log.txt"), QStringLiteral("unmatched_log.txt") }));
    // Nothing is written into the refused program folder.
    QCOMPARE(QDir(program.path()).entryList(QDir::Files), QStringList {});
}

void TestLogsBinding::closedPromptLeavesTheTempLogsForALaterRun()
{
    runWithThreeSpills(Answer::Closed);
    const QStringList left { QStringLiteral("temp_log1.txt"), QStringLiteral("temp_log2.txt"),
        QStringLiteral("temp_log3.txt") };
    QCOMPARE(tempLogs(), left);
    QCOMPARE(m_window->unmatchedReports().lineCount(), 3);
    QVERIFY(!m_window->logs().logsMerged());
    const QByteArray third = fileBytes(textFromPath(m_window->logs().files().tempLogPath(3)));

    // A later run that spills once replaces and deletes temp_log1.txt only.
    m_window->logs().files().setSpillThreshold(10);
    m_dialogs->confirmAnswers = { Answer::No };
    clickCheck();
    // The prompt is asked again because this run spilled too.
    QCOMPARE(m_dialogs->confirmations.size(), 2);
    QCOMPARE(tempLogs(), left.mid(1));
    QCOMPARE(fileBytes(textFromPath(m_window->logs().files().tempLogPath(3))), third);
}

void TestLogsBinding::cancelledRunThatSpilledStillAsks()
{
    useUnmatchedMap(3, 6);
    m_window->logs().files().setSpillThreshold(5);
    m_dialogs->confirmAnswers = { Answer::Yes };
    // The zero timer clicks TlStorno in the run's first event-loop pass, after row 0 has spilled.
    // The prompt still comes, and Yes joins temp_log1.txt's 5 lines into unmatched_log.txt.
    QTimer::singleShot(0, m_window.get(),
        [this] { QTest::mouseClick(controls(*m_window).TlStorno, Qt::LeftButton); });
    clickCheck();

    QCOMPARE(m_dialogs->confirmations, QStringList { Prompt });
    QCOMPARE(fileBytes(textFromPath(m_window->logs().files().unmatchedLogPath())).count('\n'), 5);
    QCOMPARE(tempLogs(), QStringList {});
}

void TestLogsBinding::saveLogTwiceReplacesTheFiles()
{
    useUnmatchedMap(3, 2);
    // Undefined altitude makes every pixel critical: 2 header lines plus 6 lines for a 3 × 2 map.
    m_maps->writeAltitude(MapPixels(3, 2, test::Undefined));
    clickCheck();
    clickSaveLog();
    const CheckLogs &files = m_window->logs().files();
    QCOMPARE(fileBytes(textFromPath(files.criticalLogPath())).count('\n'), 2 + 6);

    // Starting at row 1 leaves 3 critical lines. The second save must replace the files, not
    // append to them, so the folder still holds just two files.
    controls(*m_window).HodnotaY1->setText(QStringLiteral("1"));
    clickCheck();
    clickSaveLog();

    QCOMPARE(
        fileBytes(textFromPath(files.criticalLogPath())), logBytes(m_window->criticalReports()));
    QCOMPARE(fileBytes(textFromPath(files.criticalLogPath())).count('\n'), 2 + 3);
    QCOMPARE(
        fileBytes(textFromPath(files.unmatchedLogPath())), logBytes(m_window->unmatchedReports()));
    QCOMPARE(m_dialogs->messages, (QStringList { Saved, Saved }));
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files).size(), 2);
}

void TestLogsBinding::fileFaultLeavesTheWindowUsable_data()
{
    QTest::addColumn<bool>("onFullDisk");
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("file");
    QTest::addColumn<Kept>("kept");
    QTest::addColumn<QString>("saved");

    // A path below a regular file: nothing can be created there, whoever runs the test.
    const Fault blockedFolder = [](TForm1 &window, test::FakeDialogs &, const CheckLogs &files) {
        writeBytes(textFromPath(files.folder()) + QStringLiteral("plain"), "a file");
        const qsizetype threshold = files.spillThreshold();
        window.logs().files() = CheckLogs(files.folder() / "plain");
        window.logs().files().setSpillThreshold(threshold);
    };

    // The run uses the default threshold, so it does not spill. Only "Save log", made after the
    // folder is blocked, meets the fault.
    QTest::newRow("folder not writable, Save log")
        << false << Fault([=](TForm1 &window, test::FakeDialogs &dialogs, const CheckLogs &files) {
               window.logs().files().setSpillThreshold(CheckLogs::SpillThreshold);
               QTest::mouseClick(controls(window).TlZkontrolovat, Qt::LeftButton);
               blockedFolder(window, dialogs, files);
               QTest::mouseClick(controls(window).TlLog, Qt::LeftButton);
           })
        << "Cannot create "
        << "plain/critical_log.txt" << Kept([](const CheckLogs &, test::FullDiskFolder &) {})
        << Saved;

    // The folder is blocked before the run, so the first spill fails to create temp_log1.txt.
    QTest::newRow("folder not writable, spill")
        << false << Fault([=](TForm1 &window, test::FakeDialogs &dialogs, const CheckLogs &files) {
               blockedFolder(window, dialogs, files);
               QTest::mouseClick(controls(window).TlZkontrolovat, Qt::LeftButton);
           })
        << "Cannot create "
        << "plain/temp_log1.txt" << Kept([](const CheckLogs &, test::FullDiskFolder &) {}) << Saved;

    // At the prompt, temp logs 1 and 3 are copied to "first" and "third" and temp_log2.txt is
    // removed. The merge joins log 1, deletes it and stops at log 2, leaving log 3 as it was.
    QTest::newRow("temporary log removed before the merge")
        << false << Fault([](TForm1 &window, test::FakeDialogs &dialogs, const CheckLogs &files) {
               atTheNextBox(dialogs, [files] {
                   writeBytes(textFromPath(files.folder()) + QStringLiteral("first"),
                       fileBytes(textFromPath(files.tempLogPath(1))));
                   writeBytes(textFromPath(files.folder()) + QStringLiteral("third"),
                       fileBytes(textFromPath(files.tempLogPath(3))));
                   QFile::remove(textFromPath(files.tempLogPath(2)));
               });
               QTest::mouseClick(controls(window).TlZkontrolovat, Qt::LeftButton);
           })
        << "File not found "
        << "/temp_log2.txt" << Kept([](const CheckLogs &files, test::FullDiskFolder &) {
               QCOMPARE(fileBytes(textFromPath(files.unmatchedLogPath())),
                   fileBytes(textFromPath(files.folder()) + QStringLiteral("first")));
               QVERIFY(!QFile::exists(textFromPath(files.tempLogPath(1))));
               QCOMPARE(fileBytes(textFromPath(files.tempLogPath(3))),
                   fileBytes(textFromPath(files.folder()) + QStringLiteral("third")));
           })
        << partlySaved.arg(QStringLiteral("temp_log1.txt"))
            + QStringLiteral(" Not joined, still in the folder: temp_log3.txt.");

    // Log 3 is removed in the merge's first pass. Logs 1 and 2 (5 + 6 lines) are joined and
    // deleted before the merge stops, so no temp log remains.
    QTest::newRow("temporary log removed during the merge")
        << false << Fault([](TForm1 &window, test::FakeDialogs &dialogs, const CheckLogs &files) {
               atTheNextBox(dialogs, [&window, files] {
                   QTimer::singleShot(
                       0, &window, [files] { QFile::remove(textFromPath(files.tempLogPath(3))); });
               });
               QTest::mouseClick(controls(window).TlZkontrolovat, Qt::LeftButton);
           })
        << "File not found "
        << "/temp_log3.txt" << Kept([](const CheckLogs &files, test::FullDiskFolder &) {
               QCOMPARE(fileBytes(textFromPath(files.unmatchedLogPath())).count('\n'), 5 + 6);
               QCOMPARE(
                   QDir(textFromPath(files.folder())).entryList({ QStringLiteral("temp_log*") }),
                   QStringList {});
           })
        << partlySaved.arg(QStringLiteral("temp_log1.txt to temp_log2.txt"));

    // At the prompt each temp log is copied to a file named by its number, and then the disk is
    // filled. The merge cannot write unmatched_log.txt, so every temp log must keep its bytes and
    // no unmatched log may exist. `release` frees room for the later "Save log".
    QTest::newRow("disk full at the merge")
        << true << Fault([](TForm1 &window, test::FakeDialogs &dialogs, const CheckLogs &files) {
               atTheNextBox(dialogs, [files] {
                   for (int number = 1; number <= 3; ++number)
                       QFile::copy(textFromPath(files.tempLogPath(number)),
                           textFromPath(files.folder()) + QString::number(number));
                   test::FullDiskFolder::fill(files.folder());
               });
               QTest::mouseClick(controls(window).TlZkontrolovat, Qt::LeftButton);
           })
        << "Cannot write "
        << "/unmatched_log.txt" << Kept([](const CheckLogs &files, test::FullDiskFolder &disk) {
               for (int number = 1; number <= 3; ++number)
                   QCOMPARE(fileBytes(textFromPath(files.tempLogPath(number))),
                       fileBytes(textFromPath(files.folder()) + QString::number(number)));
               QVERIFY(!QFile::exists(textFromPath(files.unmatchedLogPath())));
               disk.release();
           })
        << Saved;

    // The disk is filled before the run, so the first spill fails. No file matching *log*, hidden
    // ones included, may be left behind.
    QTest::newRow("disk full at a spill")
        << true << Fault([](TForm1 &window, test::FakeDialogs &, const CheckLogs &files) {
               test::FullDiskFolder::fill(files.folder());
               QTest::mouseClick(controls(window).TlZkontrolovat, Qt::LeftButton);
           })
        << "Cannot write "
        << "/temp_log1.txt" << Kept([](const CheckLogs &files, test::FullDiskFolder &disk) {
               QCOMPARE(QDir(textFromPath(files.folder()))
                            .entryList({ QStringLiteral("*log*") }, QDir::Files | QDir::Hidden),
                   QStringList {});
               disk.release();
           })
        << Saved;

    // An earlier critical log exists when the disk is filled. The failing "Save log" must leave it
    // byte for byte.
    QTest::newRow("disk full at Save log")
        << true << Fault([](TForm1 &window, test::FakeDialogs &, const CheckLogs &files) {
               QTest::mouseClick(controls(window).TlZkontrolovat, Qt::LeftButton);
               writeBytes(textFromPath(files.criticalLogPath()), "an earlier critical log\r\n");
               test::FullDiskFolder::fill(files.folder());
               QTest::mouseClick(controls(window).TlLog, Qt::LeftButton);
           })
        << "Cannot write "
        << "/critical_log.txt" << Kept([](const CheckLogs &files, test::FullDiskFolder &disk) {
               QCOMPARE(
                   fileBytes(textFromPath(files.criticalLogPath())), "an earlier critical log\r\n");
               disk.release();
           })
        << Saved;
}

void TestLogsBinding::fileFaultLeavesTheWindowUsable()
{
    QFETCH(bool, onFullDisk);
    QFETCH(Fault, fault);
    QFETCH(QString, error);
    QFETCH(QString, file);
    QFETCH(Kept, kept);
    QFETCH(QString, saved);

    test::FullDiskFolder disk;
    // Mounting a small file system needs root, so the full-disk rows are skipped without it.
    if (onFullDisk) {
        if (!disk.mount())
            QSKIP("mounting a small file system needs root");
        m_window->logs().files() = CheckLogs(disk.path());
    }
    useUnmatchedMap(3, 6);
    m_window->logs().files().setSpillThreshold(5);
    // A copy of the logs is taken before the fault, since `blockedFolder` replaces the window's
    // logs. It is restored before "Save log" so the later save writes to the usable folder.
    const CheckLogs files = m_window->logs().files();
    fault(*m_window, *m_dialogs, files);

    QCOMPARE(m_dialogs->errors.size(), 1);
    // The error's own text: what failed, the file, the system's reason.
    const QString shown = m_dialogs->errors.value(0);
    // The error must start with the row's prefix, then name the file followed by ": ", and then
    // give a non-empty reason.
    QVERIFY2(shown.startsWith(error)
            && shown.contains(QDir::toNativeSeparators(file) + QStringLiteral(": "))
            && !shown.endsWith(QStringLiteral(": ")),
        qPrintable(shown));
    if (onFullDisk)
        QVERIFY2(shown.endsWith(QStringLiteral(": No space left on device")), qPrintable(shown));
    QVERIFY(m_dialogs->messages.isEmpty());
    kept(files, disk);
    QCOMPARE(commandStates(*m_window), EndOfRun);
    QVERIFY(!hourglassShown());
    if (controls(*m_window).PBar->maximum() != 100)
        QCOMPARE(controls(*m_window).PBar->value(), 0);
    // No file in the folder may still be open after the fault; this is checked only where
    // /proc/self/fd exists.
    QCOMPARE(openFilesIn(textFromPath(files.folder())), QStringList {});

    // A file the merge has deleted lives in unmatched_log.txt only now: "Save log" keeps it,
    // and the list's lines that the stopped merge did not reach go beside it.
    const QByteArray unmatchedLog = fileBytes(textFromPath(files.unmatchedLogPath()));
    m_window->logs().files() = files;
    clickSaveLog();
    QCOMPARE(m_dialogs->messages, QStringList { saved });
    QCOMPARE(
        fileBytes(textFromPath(files.criticalLogPath())), logBytes(m_window->criticalReports()));
    // A merged unmatched log is kept as it was; otherwise it is written from the in-memory list.
    // The rest log exists only after a partly saved merge.
    if (m_window->logs().logsMerged())
        QCOMPARE(fileBytes(textFromPath(files.unmatchedLogPath())), unmatchedLog);
    else
        QCOMPARE(fileBytes(textFromPath(files.unmatchedLogPath())),
            logBytes(m_window->unmatchedReports()));
    QCOMPARE(fileBytes(textFromPath(files.unmatchedRestLogPath())),
        saved == Saved ? QByteArray("<missing>") : logBytes(m_window->unmatchedReports()));
}

// Hundreds of logs left by a stopped merge would make a box taller than the screen.
void TestLogsBinding::manyLogsLeftAreNamedInPart()
{
    // A 3 × 40 map at threshold 5 spills after row 0 and then after every second row up to row 38:
    // 20 temp logs. Removing log 2 stops the merge after log 1, leaving logs 3 to 20, which is 18
    // logs.
    useUnmatchedMap(3, 40);
    m_window->logs().files().setSpillThreshold(5);
    const CheckLogs files = m_window->logs().files();
    atTheNextBox(*m_dialogs, [files] { QFile::remove(textFromPath(files.tempLogPath(2))); });
    clickCheck();
    QCOMPARE(m_dialogs->errors.size(), 1);
    const QStringList left = tempLogs();
    QCOMPARE(left.size(), 18);
    QCOMPARE(left.first(), QStringLiteral("temp_log10.txt")); // sorted by name
    clickSaveLog();

    // The box names the first three logs left and counts the other 15. The details list all 18 in
    // numeric order.
    QCOMPARE(m_dialogs->messages.last(),
        partlySaved.arg(QStringLiteral("temp_log1.txt"))
            + QStringLiteral(" Not joined, still in the folder: temp_log3.txt, temp_log4.txt, "
                             "temp_log5.txt and 15 more."));
    QStringList inOrder;
    for (int number = 3; number <= 20; ++number)
        inOrder << QStringLiteral("temp_log%1.txt").arg(number);
    QCOMPARE(m_dialogs->messageDetails.last(), inOrder.join(QLatin1Char('\n')));
}

// A prompt left open for a while is the user's time, not the check's.
void TestLogsBinding::reportedTimeLeavesOutThePrompt()
{
    // The prompt is held open for 1.5 s. The time in the status bar must stay below that, showing
    // the prompt's time is left out.
    constexpr int PromptMilliseconds = 1500;
    atTheNextBox(*m_dialogs, [] { QTest::qSleep(PromptMilliseconds); });
    runWithThreeSpills(Answer::Yes);

    // Captures the seconds, with two decimals, from the status bar's run message.
    const QRegularExpression seconds(QStringLiteral(" in (\\d+\\.\\d\\d) s: "));
    const QRegularExpressionMatch match = seconds.match(m_window->statusBar()->currentMessage());
    QVERIFY2(match.hasMatch(), qPrintable(m_window->statusBar()->currentMessage()));
    QVERIFY2(
        match.captured(1).toDouble() * 1000 < PromptMilliseconds, qPrintable(match.captured(0)));
}

void TestLogsBinding::checkBitmapsIsIgnoredDuringTheMerge()
{
    useUnmatchedMap(3, 6);
    const QByteArray whole = wholeUnmatchedLog();
    // A click on TlZkontrolovat inside the merge must be ignored: the merged log matches the
    // unspilled reference, and no error, message or extra run follows.
    duringTheMerge(
        [this] { QTest::mouseClick(controls(*m_window).TlZkontrolovat, Qt::LeftButton); });
    runWithThreeSpills(Answer::Yes);

    QCOMPARE(fileBytes(textFromPath(m_window->logs().files().unmatchedLogPath())), whole);
    QCOMPARE(tempLogs(), QStringList {});
    QVERIFY(m_window->logs().logsMerged());
    QVERIFY(m_dialogs->errors.isEmpty() && m_dialogs->messages.isEmpty());
    QCOMPARE(commandStates(*m_window), EndOfRun);
}

void TestLogsBinding::closingLeavesEveryTempLogAsItWas_data()
{
    QTest::addColumn<bool>("inTheMerge");
    QTest::addColumn<int>("tempLogsLeft");

    // Closing during the run leaves the two logs spilled so far. Closing during the merge leaves
    // all three.
    QTest::newRow("during the run, after two spills") << false << 2;
    QTest::newRow("during the merge, after its first log") << true << 3;
}

// Closing asks nothing and saves nothing: no temporary log is joined, deleted or changed.
void TestLogsBinding::closingLeavesEveryTempLogAsItWas()
{
    QFETCH(bool, inTheMerge);
    QFETCH(int, tempLogsLeft);

    useUnmatchedMap(3, 6);
    m_window->logs().files().setSpillThreshold(5);
    const QString unmatchedLog = textFromPath(m_window->logs().files().unmatchedLogPath());
    writeBytes(unmatchedLog, "an earlier run's log\r\n");
    QString atTheClose;
    // Snapshots every temp log's name and bytes just before the window is closed.
    const auto closeTheWindow = [&] {
        atTheClose = tempLogContents();
        m_window->close();
    };
    QTimer watch;
    if (inTheMerge) {
        duringTheMerge(closeTheWindow);
    } else {
        // Each pass of the run through the event loop comes after a row and its spill.
        watch.setInterval(0);
        connect(&watch, &QTimer::timeout, m_window.get(), [&] {
            if (tempLogs().size() == 2) {
                watch.stop();
                closeTheWindow();
            }
        });
        watch.start();
    }
    QSignalSpy closed(m_window.get(), &TForm1::closed);
    clickCheck();

    QCOMPARE(closed.size(), 1);
    QCOMPARE(tempLogs().size(), tempLogsLeft);
    QCOMPARE(tempLogContents(), atTheClose);
    QCOMPARE(fileBytes(unmatchedLog), QByteArray("an earlier run's log\r\n"));
    // The folder holds the remaining temp logs plus the earlier unmatched_log.txt and nothing
    // else, hidden files included.
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden).size(), tempLogsLeft + 1);
    // Closing during the run means the prompt is never shown.
    QCOMPARE(m_dialogs->confirmations, inTheMerge ? QStringList { Prompt } : QStringList {});
    QVERIFY(!m_window->logs().logsMerged());
    QVERIFY(!m_window->isRunning());
    QCOMPARE(m_window->errorPoints(), nullptr);
    QVERIFY(m_dialogs->errors.isEmpty());
    QVERIFY(!hourglassShown());
}

void TestLogsBinding::theFolderIsHeldFromTheFirstSpillToTheEndOfTheMerge()
{
    // Starts true so the check fails if no prompt comes. At the prompt another holder must fail to
    // take the folder, while after the run and after "Save log" it must succeed.
    bool heldByOthersAtThePrompt = true;
    atTheNextBox(*m_dialogs,
        [&] { heldByOthersAtThePrompt = test::LockHolder(pathFromText(m_folder->path())).held(); });

    runWithThreeSpills(Answer::Yes);

    QVERIFY2(!heldByOthersAtThePrompt, "another process took the folder during the prompt");
    QVERIFY2(test::LockHolder(pathFromText(m_folder->path())).held(),
        "the folder stayed held after the run");
    clickSaveLog();
    QCOMPARE(m_dialogs->messages, QStringList { Saved });
    QVERIFY2(test::LockHolder(pathFromText(m_folder->path())).held(),
        "the folder stayed held after Save log");
}

void TestLogsBinding::anotherCheckWritingTheFolderStopsThisOne()
{
    CheckLogs &files = m_window->logs().files();
    writeBytes(textFromPath(files.unmatchedLogPath()), "the other check's\r\n");
    useUnmatchedMap(3, 6);
    files.setSpillThreshold(5);
    // Another holder keeps the folder, so the run stops with the busy error before any spill or
    // prompt. "Save log" gives the same error and writes nothing. Once the holder releases the
    // folder, "Save log" succeeds.
    test::LockHolder other(pathFromText(m_folder->path()));
    QVERIFY(other.held());
    const QString busy
        = QStringLiteral("Another check is writing logs in %1; try again when it has finished.")
              .arg(QDir::toNativeSeparators(m_folder->path()));

    clickCheck();
    QCOMPARE(m_dialogs->errors, QStringList { busy });
    QCOMPARE(m_dialogs->confirmations, QStringList {});
    QCOMPARE(tempLogs(), QStringList {});
    QCOMPARE(commandStates(*m_window), EndOfRun);

    clickSaveLog();
    QCOMPARE(m_dialogs->errors, (QStringList { busy, busy }));
    QVERIFY(m_dialogs->messages.isEmpty());
    QCOMPARE(
        fileBytes(textFromPath(files.unmatchedLogPath())), QByteArray("the other check's\r\n"));
    QVERIFY(!QFile::exists(textFromPath(files.criticalLogPath())));
    QVERIFY(!hourglassShown());

    other.release();
    clickSaveLog();
    QCOMPARE(m_dialogs->messages, QStringList { Saved });
    QCOMPARE(
        fileBytes(textFromPath(files.unmatchedLogPath())), logBytes(m_window->unmatchedReports()));
}

// `QTEST_MAIN` creates the application object that these widget tests need. The moc include is
// needed because the class with `Q_OBJECT` is declared in this .cpp file.
QTEST_MAIN(TestLogsBinding)
#include "tst_logsbinding.moc"
