#include "shell/SettledFileWatcher.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>

using namespace mapvet;

namespace {

/** Short, so the tests stay quick; long beside the gaps of a burst. */
constexpr int SettleMs = 300;
/** A file's time may lag the clock by the file system's resolution. */
constexpr int ClockSlackMs = 50;

bool writeFile(const QString &path, const QByteArray &bytes, QIODevice::OpenMode mode)
{
    QFile file(path);
    return file.open(mode) && file.write(bytes) == bytes.size();
}

/** Writes into the existing file, as editors that save in place do. */
bool writeInPlace(const QString &path, const QByteArray &bytes)
{
    return writeFile(path, bytes, QIODevice::ReadWrite);
}

/** Writes a new file beside path and renames it over path, as most editors save. */
bool renameOver(const QString &path, const QByteArray &bytes)
{
    const QString beside = path + QStringLiteral(".new");
    if (!writeFile(beside, bytes, QIODevice::WriteOnly))
        return false;
    std::error_code error;
    std::filesystem::rename(beside.toStdString(), path.toStdString(), error);
    return !error;
}

} // namespace

/** The watcher behind "Re-check on save", on real files in a temporary folder. */
class TestSettledFileWatcher : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void oneSaveGivesOneSignalAfterTheSettleTime_data();
    void oneSaveGivesOneSignalAfterTheSettleTime();
    void burstOfWritesGivesOneSignal();
    void deletedAndRecreatedFileIsWatchedAgain();
    void otherFilesOfTheFolderStartNothing();

private:
    /**
     * Reads the file system's events that wait, then tells whether the watcher has nothing
     * left to settle: from then on only a new write could give another signal.
     */
    bool quiet() const
    {
        QCoreApplication::processEvents();
        return !m_watcher->isSettling();
    }

    QTemporaryDir m_dir;
    QString m_file;
    QString m_other;
    std::unique_ptr<SettledFileWatcher> m_watcher;
    std::unique_ptr<QSignalSpy> m_settled;
};

void TestSettledFileWatcher::init()
{
    m_file = m_dir.filePath(QStringLiteral("terrain.bmp"));
    m_other = m_dir.filePath(QStringLiteral("altitude.bmp"));
    QVERIFY(writeFile(m_file, "first", QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(writeFile(m_other, "other", QIODevice::WriteOnly | QIODevice::Truncate));
    m_settled.reset();
    m_watcher = std::make_unique<SettledFileWatcher>();
    m_watcher->setSettleTime(SettleMs);
    m_settled = std::make_unique<QSignalSpy>(m_watcher.get(), &SettledFileWatcher::settled);
    QVERIFY(m_watcher->watch({ m_file, m_other }));
}

void TestSettledFileWatcher::oneSaveGivesOneSignalAfterTheSettleTime_data()
{
    QTest::addColumn<bool>("rename");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addRow("written in place") << false << QByteArray("second, longer");
    // Same size, and within the file system's time resolution maybe the same time too.
    QTest::addRow("same bytes in place") << false << QByteArray("first");
    QTest::addRow("renamed over") << true << QByteArray("second, longer");
}

void TestSettledFileWatcher::oneSaveGivesOneSignalAfterTheSettleTime()
{
    QFETCH(bool, rename);
    QFETCH(QByteArray, bytes);
    const auto save
        = [&] { return rename ? renameOver(m_file, bytes) : writeInPlace(m_file, bytes); };
    QVERIFY(save());
    QElapsedTimer sinceSave;
    sinceSave.start();
    QVERIFY(m_settled->wait(10 * SettleMs));
    QVERIFY2(sinceSave.elapsed() >= SettleMs - ClockSlackMs,
        qPrintable(QStringLiteral("signal %1 ms after the save").arg(sinceSave.elapsed())));
    QTRY_VERIFY(quiet());
    QCOMPARE(m_settled->size(), 1);

    // The file, replaced or not, is still watched: the next save is seen too.
    QVERIFY(save());
    QVERIFY(m_settled->wait(10 * SettleMs));
    QTRY_VERIFY(quiet());
    QCOMPARE(m_settled->size(), 2);
}

void TestSettledFileWatcher::burstOfWritesGivesOneSignal()
{
    QElapsedTimer sinceLastWrite;
    for (int i = 0; i < 5; ++i) {
        QVERIFY(writeInPlace(m_file, QByteArray("write ") + QByteArray::number(i)));
        sinceLastWrite.start();
        // The gaps of a burst are time passing between writes, shorter than the settle time.
        QTest::qWait(SettleMs / 4);
    }
    QVERIFY(m_settled->wait(10 * SettleMs));
    QVERIFY2(sinceLastWrite.elapsed() >= SettleMs - ClockSlackMs,
        qPrintable(
            QStringLiteral("signal %1 ms after the last write").arg(sinceLastWrite.elapsed())));
    QTRY_VERIFY(quiet());
    QCOMPARE(m_settled->size(), 1);
}

void TestSettledFileWatcher::deletedAndRecreatedFileIsWatchedAgain()
{
    QVERIFY(QFile::remove(m_file));
    QVERIFY(m_settled->wait(10 * SettleMs));
    QVERIFY(writeFile(m_file, "recreated", QIODevice::WriteOnly));
    QVERIFY(m_settled->wait(10 * SettleMs));
    QVERIFY(writeInPlace(m_file, "written into the recreated file"));
    QVERIFY(m_settled->wait(10 * SettleMs));
    QTRY_VERIFY(quiet());
    QCOMPARE(m_settled->size(), 3);
}

void TestSettledFileWatcher::otherFilesOfTheFolderStartNothing()
{
    QVERIFY(writeFile(m_dir.filePath(QStringLiteral("notes.txt")), "x", QIODevice::WriteOnly));
    QVERIFY(renameOver(m_dir.filePath(QStringLiteral("backup.bmp")), "y"));
    QTRY_VERIFY(quiet());
    QCOMPARE(m_settled->size(), 0);
    QCOMPARE(m_watcher->watchedFiles().size(), 2);
}

QTEST_GUILESS_MAIN(TestSettledFileWatcher)
#include "tst_settledfilewatcher.moc"
