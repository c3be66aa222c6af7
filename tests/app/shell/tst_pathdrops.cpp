/*
 * Sends drag-enter and drop events carrying local file URLs to the three path fields or to the
 * main window, then checks whether the drag was accepted and what each field ends up naming.
 * initTestCase builds one temporary tree of empty files and folders that every data row shares.
 * init makes fresh fake dialogs and a fresh window for each row, and cleanup destroys them in
 * reverse order. Each row names the target, the dropped items relative to that tree, whether the
 * enter event is accepted and what Edit1, Edit2 and Edit3 should then hold.
 */
#include "shell/MainWindow.h"

#include "FakeDialogs.h"
#include "MainWindowControls.h"

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <memory>

using namespace mapvet;
using mapvet::test::controls;

/** Files and folders dropped on the main window's path fields and on the window itself. */
class TestPathDrops : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, so the tree exists for every data row; makeFile writes no bytes, so the rows
    // depend only on names and on file versus folder.
    void initTestCase();
    void init();
    void cleanup();

    void dropsFillTheFields_data();
    void dropsFillTheFields();

private:
    QObject *target(const QString &name) const;
    void makeFile(const QString &name);

    QTemporaryDir m_dir;
    std::unique_ptr<test::FakeDialogs> m_dialogs;
    std::unique_ptr<TForm1> m_window;
};

void TestPathDrops::initTestCase()
{
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("defs")));
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("other")));
    // The names mix upper and lower case and put a second terrain-like bitmap under other/, for
    // the row where two terrains arrive together.
    for (const char *name : { "defs/Altitude.xml", "defs/Terrain.xml", "Terrain.BMP",
             "map_altitude.bmp", "notes.txt", "other/terrain2.bmp" })
        makeFile(QLatin1String(name));
}

// A new window per row, so text one row's drop leaves in a field cannot become the next row's
// before-values.
void TestPathDrops::init()
{
    m_dialogs = std::make_unique<test::FakeDialogs>();
    m_window = std::make_unique<TForm1>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestPathDrops::cleanup()
{
    // Reset in the reverse order of creation.
    m_window.reset();
    m_dialogs.reset();
}

void TestPathDrops::makeFile(const QString &name)
{
    // Opening for writing creates the file empty; a failed QVERIFY returns only from this helper,
    // but the failure is still recorded against initTestCase.
    QFile file(m_dir.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
}

// Turns a row's target name into the object that gets the events; any name other than Edit1 to
// Edit3, such as "window", selects the main window itself.
QObject *TestPathDrops::target(const QString &name) const
{
    if (name == QLatin1String("Edit1"))
        return controls(*m_window).Edit1;
    if (name == QLatin1String("Edit2"))
        return controls(*m_window).Edit2;
    if (name == QLatin1String("Edit3"))
        return controls(*m_window).Edit3;
    return m_window.get();
}

void TestPathDrops::dropsFillTheFields_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("dropped");
    QTest::addColumn<bool>("accepted");
    // What Edit1 (terrain), Edit2 (altitude) and Edit3 (folder) then name; empty: untouched.
    QTest::addColumn<QStringList>("fields");
    // Three empty strings: in the comparison below, an empty expected entry means the field keeps
    // its earlier text and stays Unset.
    const QStringList none { QStringLiteral(""), QStringLiteral(""), QStringLiteral("") };
    QTest::newRow("bitmap on Edit1")
        << QStringLiteral("Edit1") << QStringList { QStringLiteral("Terrain.BMP") } << true
        << QStringList { QStringLiteral("Terrain.BMP"), QStringLiteral(""), QStringLiteral("") };
    QTest::newRow("bitmap on Edit2, whatever its name")
        << QStringLiteral("Edit2") << QStringList { QStringLiteral("Terrain.BMP") } << true
        << QStringList { QStringLiteral(""), QStringLiteral("Terrain.BMP"), QStringLiteral("") };
    QTest::newRow("folder on Edit3")
        << QStringLiteral("Edit3") << QStringList { QStringLiteral("defs") } << true
        << QStringList { QStringLiteral(""), QStringLiteral(""), QStringLiteral("defs") };
    // The target field does not decide where a folder goes: dropped on Edit1, it still fills
    // Edit3.
    QTest::newRow("folder on Edit1 goes to the folder field")
        << QStringLiteral("Edit1") << QStringList { QStringLiteral("defs") } << true
        << QStringList { QStringLiteral(""), QStringLiteral(""), QStringLiteral("defs") };
    QTest::newRow("text file on Edit2")
        << QStringLiteral("Edit2") << QStringList { QStringLiteral("notes.txt") } << false << none;
    QTest::newRow("bitmap on Edit3 goes by its name")
        << QStringLiteral("Edit3") << QStringList { QStringLiteral("Terrain.BMP") } << true
        << QStringList { QStringLiteral("Terrain.BMP"), QStringLiteral(""), QStringLiteral("") };
    // The order of the dropped items does not matter; each lands in the field its kind or name
    // fits.
    QTest::newRow("two bitmaps and a folder on the window")
        << QStringLiteral("window")
        << QStringList { QStringLiteral("defs"), QStringLiteral("Terrain.BMP"),
               QStringLiteral("map_altitude.bmp") }
        << true
        << QStringList { QStringLiteral("Terrain.BMP"), QStringLiteral("map_altitude.bmp"),
               QStringLiteral("defs") };
    QTest::newRow("several items on a field go by name too")
        << QStringLiteral("Edit3")
        << QStringList { QStringLiteral("map_altitude.bmp"), QStringLiteral("Terrain.BMP"),
               QStringLiteral("defs") }
        << true
        << QStringList { QStringLiteral("Terrain.BMP"), QStringLiteral("map_altitude.bmp"),
               QStringLiteral("defs") };
    // Two terrain candidates leave Edit1 unfilled, yet the drop is still accepted because the
    // altitude bitmap fills Edit2.
    QTest::newRow("two terrains leave the terrain field alone")
        << QStringLiteral("window")
        << QStringList { QStringLiteral("Terrain.BMP"), QStringLiteral("other/terrain2.bmp"),
               QStringLiteral("map_altitude.bmp") }
        << true
        << QStringList { QStringLiteral(""), QStringLiteral("map_altitude.bmp"),
               QStringLiteral("") };
    QTest::newRow("nothing that fits")
        << QStringLiteral("window") << QStringList { QStringLiteral("notes.txt") } << false << none;
}

void TestPathDrops::dropsFillTheFields()
{
    QFETCH(QString, target);
    QFETCH(QStringList, dropped);
    QFETCH(bool, accepted);
    QFETCH(QStringList, fields);
    // Each name is made absolute under the temporary folder and turned into a file URL, the form a
    // drag from a file manager carries.
    QList<QUrl> urls;
    for (const QString &name : dropped)
        urls << QUrl::fromLocalFile(m_dir.filePath(name));
    QMimeData mime;
    mime.setUrls(urls);
    QLineEdit *const edits[]
        = { controls(*m_window).Edit1, controls(*m_window).Edit2, controls(*m_window).Edit3 };
    // Captured so that an empty expected entry can be checked as unchanged text rather than as
    // empty text.
    QStringList before;
    for (const QLineEdit *edit : edits)
        before << edit->text();

    // The drop is sent even when the enter event was refused, so refused rows also show that such
    // a drop changes no field.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(this->target(target), &enter);
    QCOMPARE(enter.isAccepted(), accepted);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(this->target(target), &drop);

    for (int i = 0; i < 3; ++i) {
        // For example, in the row "folder on Edit3", fields[2] is "defs", so Edit3 must read the
        // temporary folder's defs path in native separators, while Edit1 and Edit2 must equal
        // their before-values.
        const QString expected
            = fields[i].isEmpty() ? before[i] : QDir::toNativeSeparators(m_dir.filePath(fields[i]));
        QCOMPARE(edits[i]->text(), expected);
        // A filled field validates as if its path had been typed.
        QCOMPARE(m_window->pathState(edits[i]),
            fields[i].isEmpty() ? PathState::Unset : PathState::Valid);
    }
}

QTEST_MAIN(TestPathDrops)
#include "tst_pathdrops.moc"
