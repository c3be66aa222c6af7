/*
 * Runs the summary window's "Replace colour…" command end to end. check() fills the path and
 * extent fields and presses the check button, and openSummary opens the summary window from the
 * report list's context menu. openReplaceDialog then right-clicks a summary row while a
 * ReplaceColourAnswerer, polling on a timer, clicks the command in the popup and fills and accepts
 * the modal dialog. Before the command runs, each case primes the FakeDialogs object with nextName
 * and confirmAnswers; afterwards it reads the recorded requests, confirmations, confirmDefaults
 * and messages. The cases then compare bytes on disk to tell whether the original, the copy or
 * another input was written.
 */
#include "shell/MainWindow.h"
#include "shell/ReplaceColourDialog.h"
#include "shell/ReportListView.h"
#include "shell/SummaryWindow.h"

#include "BmpTestSupport.h"
#include "FakeDialogs.h"
#include "MainWindowControls.h"
#include "MapFixture.h"
#include "TestFiles.h"
#include "support/PathText.h"

#include "bitmap/BmpImage.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

using namespace mapvet;
using mapvet::test::controls;
using namespace mapvet::test;

namespace {

/** A terrain shade a step from land (0,200,0): undefined, 2.83 away. */
constexpr std::int32_t Stray = rgb(0, 198, 2);

/**
 * Acts as a person on the menus and dialogs that "Replace colour…" opens: picks the command
 * from the open context menu, then sets up the replace dialog with choose and presses its
 * button. It watches from a timer, so it also acts inside their modal loops.
 */
class ReplaceColourAnswerer : public QObject
{
public:
    // The timer starts here, so the answerer must exist before the right-click that opens the
    // menu; polling every 5 ms ends the QTRY waits soon after the dialog appears.
    explicit ReplaceColourAnswerer(std::function<void(ReplaceColourDialog *)> choose)
        : m_choose(std::move(choose))
    {
        connect(&m_timer, &QTimer::timeout, this, &ReplaceColourAnswerer::act);
        m_timer.start(5);
    }

    // Set once the dialog has been answered; openReplaceDialog waits on it, and it also keeps
    // later ticks from answering the same dialog twice.
    bool sawDialog = false;

private:
    void act()
    {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            const QList<QAction *> actions = menu->actions();
            const auto replace = std::find_if(actions.begin(), actions.end(), [](QAction *action) {
                return action->objectName() == QLatin1String("ReplaceColour");
            });
            // A menu without an enabled ReplaceColour action is closed so that it cannot block the
            // test; once the click has been queued, later ticks leave the open menu alone.
            if (replace == actions.end() || !(*replace)->isEnabled()) {
                menu->close();
            } else if (!m_menuClicked) {
                // Clicked from the event loop: the dialog it opens must not run inside this
                // timer's slot, which would hold the timer back until the dialog closes.
                m_menuClicked = true;
                const QPoint at = menu->actionGeometry(*replace).center();
                QMetaObject::invokeMethod(
                    menu, [menu, at] { QTest::mouseClick(menu, Qt::LeftButton, {}, at); },
                    Qt::QueuedConnection);
            }
            return;
        }
        // activeModalWidget finds the dialog only while its modal loop runs, and the visibility
        // test skips the moment before it is shown.
        auto *dialog = qobject_cast<ReplaceColourDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || sawDialog)
            return;
        sawDialog = true;
        // choose runs before OK is pressed, so it can set or read the dialog's widgets.
        m_choose(dialog);
        // Relies on the dialog having a button box with an Ok button; the click is queued as well,
        // so the dialog closes from the event loop rather than from inside this slot.
        QPushButton *ok = dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
        QMetaObject::invokeMethod(
            ok, [ok] { QTest::mouseClick(ok, Qt::LeftButton); }, Qt::QueuedConnection);
    }

    std::function<void(ReplaceColourDialog *)> m_choose;
    QTimer m_timer;
    bool m_menuClicked = false;
};

/** Chooses the colour with value colour to put and the place. */
std::function<void(ReplaceColourDialog *)> choosing(std::int32_t colour, bool wholeBitmap)
{
    // findData matches the colour against the item data of ToColour; if no item holds it, the
    // index becomes -1 and nothing is selected.
    return [colour, wholeBitmap](ReplaceColourDialog *dialog) {
        auto *to = dialog->findChild<QComboBox *>(QStringLiteral("ToColour"));
        to->setCurrentIndex(to->findData(colour));
        auto *where = dialog->findChild<QRadioButton *>(
            wholeBitmap ? QStringLiteral("WholeBitmap") : QStringLiteral("CheckedArea"));
        // A mouse click rather than setChecked, so the radio button's click handling runs as it
        // would for a person.
        QTest::mouseClick(where, Qt::LeftButton);
    };
}

// An unreadable file yields the marker "(missing)", so comparing a missing file with an existing
// one fails instead of matching two empty arrays.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

} // namespace

/**
 * "Replace colour…" of the summary window, end to end on a 4 × 3 map whose terrain has a stray
 * shade at (1, 1) and (2, 1), checked over columns 0 and 1.
 */
class TestReplaceColour : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void writesARepairedCopyBesideTheOriginal_data();
    void writesARepairedCopyBesideTheOriginal();
    void overwritingTheOriginalNeedsAYes_data();
    void overwritingTheOriginalNeedsAYes();
    void savingOverAnyInputAsksWithNoAsTheDefault_data();
    void savingOverAnyInputAsksWithNoAsTheDefault();
    void aColourThePaletteCannotTakeIsRefused();
    void aNamedPipeInPlaceOfTheBitmapIsRefused();
    void suggestedNamesShowInTheirDeclaredCodePage();

private:
    void check();
    void openSummary(SummaryWindow *&summary);
    void openReplaceDialog(SummaryWindow *summary, int row, ReplaceColourAnswerer &answerer);
    void replaceColour(std::int32_t colour, bool wholeBitmap);
    QString fixedPath() const
    {
        return textFromPath(m_map->dir()) + QStringLiteral("/terrain-fixed.bmp");
    }

    std::unique_ptr<test::FakeDialogs> m_dialogs;
    std::unique_ptr<MapFixture> m_map;
    std::unique_ptr<TForm1> m_window;
};

// Stray sits at (1, 1) and (2, 1); with the check over columns 0 and 1, only (1, 1) is inside the
// checked area.
void TestReplaceColour::init()
{
    m_dialogs = std::make_unique<test::FakeDialogs>();
    m_map = std::make_unique<MapFixture>();
    MapPixels terrain(4, 3, TerrainLand);
    terrain.at(1, 1) = Stray;
    terrain.at(2, 1) = Stray;
    m_map->writeTerrain(terrain);
    m_map->writeAltitude(MapPixels(4, 3, AltitudeLand));
    m_window = std::make_unique<TForm1>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TestReplaceColour::cleanup()
{
    // Reset in the reverse order of creation.
    m_window.reset();
    m_map.reset();
    m_dialogs.reset();
}

void TestReplaceColour::check()
{
    controls(*m_window).Edit1->setText(textFromPath(m_map->terrainPath()));
    controls(*m_window).Edit2->setText(textFromPath(m_map->altitudePath()));
    controls(*m_window).Edit3->setText(textFromPath(m_map->dir()));
    controls(*m_window).HodnotaX2->setText(QStringLiteral("1"));
    controls(*m_window).HodnotaY2->setText(QStringLiteral("2"));
    QTest::mouseClick(controls(*m_window).TlZkontrolovat, Qt::LeftButton);
    // Any message here would mean the check refused its inputs, and the later steps would then
    // test nothing.
    QVERIFY(m_dialogs->messages.isEmpty());
}

void TestReplaceColour::openSummary(SummaryWindow *&summary)
{
    ReportListView *list = controls(*m_window).Memo;
    // A point inside the first row, so the context menu opens on row 0 of the report.
    const QPoint at(10, list->rowHeight() / 2);
    QContextMenuEvent listClick(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &listClick);
    QMenu *menu = list->contextMenu();
    QTRY_VERIFY(menu->isVisible());
    auto *summaryCommand = menu->findChild<QAction *>(QStringLiteral("Summary"));
    QVERIFY(summaryCommand);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(summaryCommand).center());
    // The assignment inside QTRY_VERIFY leaves the window set for the caller; if it is never
    // found, the pointer stays null, which tells callers that this helper failed.
    QTRY_VERIFY((summary = m_window->findChild<SummaryWindow *>()));
    QVERIFY(QTest::qWaitForWindowExposed(summary));
}

/** Selects the row and picks "Replace colour…" from its context menu for answerer to answer. */
void TestReplaceColour::openReplaceDialog(
    SummaryWindow *summary, int row, ReplaceColourAnswerer &answerer)
{
    QTableView *table = summary->table();
    const QPoint cell = table->visualRect(table->model()->index(row, 0)).center();
    // The left click makes the row current and selected before the context menu opens on it.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell);
    QContextMenuEvent rightClick(
        QContextMenuEvent::Mouse, cell, table->viewport()->mapToGlobal(cell));
    QApplication::sendEvent(table->viewport(), &rightClick);
    // Processes events until the answerer has answered the dialog; the command's own outcome is
    // checked by the caller.
    QTRY_VERIFY(answerer.sawDialog);
}

void TestReplaceColour::replaceColour(std::int32_t colour, bool wholeBitmap)
{
    SummaryWindow *summary = nullptr;
    openSummary(summary);
    // A failed QVERIFY inside openSummary returns only from openSummary, so a null pointer is how
    // this caller learns of it.
    if (!summary)
        return;
    QTableView *table = summary->table();
    // Both stray pixels share the colour 0,198,2, so there is one row. Land differs from it by 2
    // in green and 2 in blue: √(4 + 4) ≈ 2.83.
    QCOMPARE(table->model()->rowCount(), 1);
    QCOMPARE(table->model()->index(0, SummaryModel::Suggestion).data().toString(),
        QStringLiteral("terrain 0,200,0 land (2.83)"));
    ReplaceColourAnswerer answerer(choosing(colour, wholeBitmap));
    openReplaceDialog(summary, 0, answerer);
    summary->close();
}

void TestReplaceColour::writesARepairedCopyBesideTheOriginal_data()
{
    QTest::addColumn<bool>("wholeBitmap");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<std::int32_t>("beyondTheCheck"); ///< the pixel at (2, 1) after it
    // Within the checked columns only (1, 1) changes, so 1 pixel is replaced and (2, 1) keeps
    // Stray; over the whole bitmap both change, making 2.
    QTest::newRow("checked rectangle") << false << 1 << Stray;
    QTest::newRow("whole bitmap") << true << 2 << TerrainLand;
}

void TestReplaceColour::writesARepairedCopyBesideTheOriginal()
{
    QFETCH(bool, wholeBitmap);
    QFETCH(int, pixels);
    QFETCH(std::int32_t, beyondTheCheck);
    check();
    // Captured to prove afterwards that the original file kept every byte.
    const QByteArray original = contents(textFromPath(m_map->terrainPath()));
    m_dialogs->nextName = fixedPath();

    replaceColour(TerrainLand, wholeBitmap);
    // Failures inside replaceColour return only from it; this stops the case before it checks the
    // results of a run that went wrong.
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(m_dialogs->requests.last().start, fixedPath());
    QCOMPARE(m_dialogs->requests.last().filter, QStringLiteral("Bitmaps (*.bmp)"));
    // A name that is not an input of the check asks for no confirmation.
    QVERIFY(m_dialogs->confirmations.isEmpty());
    QCOMPARE(m_dialogs->messages,
        QStringList { QStringLiteral("%1 pixels of 0,198,2 replaced by 0,200,0 in %2.")
                          .arg(pixels)
                          .arg(fixedPath()) });
    const BmpImage copy = BmpImage::load(pathFromText(fixedPath()));
    QCOMPARE(copy.pixel(1, 1), TerrainLand);
    QCOMPARE(copy.pixel(2, 1), beyondTheCheck);
    QCOMPARE(copy.pixel(0, 0), TerrainLand);
    // A byte-for-byte comparison: writing the copy leaves the original terrain file as it was.
    QCOMPARE(contents(textFromPath(m_map->terrainPath())), original);
}

void TestReplaceColour::overwritingTheOriginalNeedsAYes_data()
{
    QTest::addColumn<Dialogs::Answer>("answer");
    QTest::addColumn<bool>("replaced");
    // Only Yes writes over the original; No and a closed box both leave it, and then no message
    // follows.
    QTest::newRow("yes") << Dialogs::Answer::Yes << true;
    QTest::newRow("no") << Dialogs::Answer::No << false;
    QTest::newRow("closed") << Dialogs::Answer::Closed << false;
}

void TestReplaceColour::overwritingTheOriginalNeedsAYes()
{
    QFETCH(Dialogs::Answer, answer);
    QFETCH(bool, replaced);
    check();
    const QByteArray original = contents(textFromPath(m_map->terrainPath()));
    // Choosing the terrain bitmap itself as the save name is what brings up the overwrite
    // question.
    m_dialogs->nextName = textFromPath(m_map->terrainPath());
    m_dialogs->confirmAnswers = { answer };

    replaceColour(TerrainLand, true);
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(m_dialogs->confirmations,
        QStringList { QStringLiteral("Confirm|%1 is the terrain bitmap, an input of the check. "
                                     "Replace it with the repaired copy?")
                          .arg(textFromPath(m_map->terrainPath())) });
    QCOMPARE(m_dialogs->confirmDefaults, QList<Dialogs::Answer> { Dialogs::Answer::No });
    // The file differs from its saved bytes exactly when the answer was Yes.
    QCOMPARE(contents(textFromPath(m_map->terrainPath())) != original, replaced);
    QCOMPARE(m_dialogs->messages.size(), replaced ? 1 : 0);
    if (replaced)
        QCOMPARE(BmpImage::load(m_map->terrainPath()).pixel(2, 1), TerrainLand);
}

void TestReplaceColour::savingOverAnyInputAsksWithNoAsTheDefault_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("linkTo"); ///< a link of that name to this file of the map
    QTest::addColumn<QString>("input");
    // Each row saves over a different input; in the link row, the file named link.bmp counts as
    // the terrain bitmap, the file it points to, and not by its own name.
    QTest::newRow("the other bitmap") << "altitude.bmp" << QString() << "the altitude bitmap";
    QTest::newRow("the altitude definitions")
        << "Altitude.xml" << QString() << "a definitions file";
    QTest::newRow("the terrain definitions") << "Terrain.xml" << QString() << "a definitions file";
    QTest::newRow("a link to the terrain bitmap") << "link.bmp"
                                                  << "terrain.bmp"
                                                  << "the terrain bitmap";
}

void TestReplaceColour::savingOverAnyInputAsksWithNoAsTheDefault()
{
    QFETCH(QString, name);
    QFETCH(QString, linkTo);
    QFETCH(QString, input);
    const QString target = textFromPath(m_map->dir()) + QLatin1Char('/') + name;
    if (!linkTo.isEmpty())
        QVERIFY(QFile::link(textFromPath(m_map->dir()) + QLatin1Char('/') + linkTo, target));
    check();
    const QByteArray original = contents(target);
    m_dialogs->nextName = target;
    m_dialogs->confirmAnswers = { Dialogs::Answer::No };

    replaceColour(TerrainLand, true);
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(m_dialogs->confirmations,
        QStringList { QStringLiteral("Confirm|%1 is %2, an input of the check. Replace it with "
                                     "the repaired copy?")
                          .arg(target, input) });
    QCOMPARE(m_dialogs->confirmDefaults, QList<Dialogs::Answer> { Dialogs::Answer::No });
    // With the answer No, the target keeps its bytes and no message is shown.
    QCOMPARE(contents(target), original);
    QVERIFY(m_dialogs->messages.isEmpty());
}

void TestReplaceColour::aColourThePaletteCannotTakeIsRefused()
{
    // An 8-bit terrain whose two palette entries fill the room before its pixels.
    BmpFixture terrain { 4, 3, 8, 0, { TerrainLand, Stray }, {},
        { { 0, 0, 0, 0 }, { 0, 1, 1, 0 }, { 0, 0, 0, 0 } }, {} };
    QFile file(textFromPath(m_map->terrainPath()));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The fixture's bytes replace the terrain written in init, so this case starts from the 8-bit
    // palette file.
    file.write(QByteArray::fromStdString(terrain.bytes()));
    file.close();
    check();
    m_dialogs->nextName = fixedPath();

    // TerrainRock, 100,100,100 in the expected message, is neither of the two palette entries, so
    // the repair would need a third entry.
    replaceColour(TerrainRock, true);
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(m_dialogs->messages,
        QStringList { QStringLiteral("Cannot repair %1: the colour 100,100,100 is not in the "
                                     "palette of 2 entries, and there is no room for one more "
                                     "before the pixel data")
                          .arg(textFromPath(m_map->terrainPath())) });
    // A refused repair writes no copy.
    QVERIFY(!QFile::exists(fixedPath()));
}

// A named pipe opens only once a program writes to it: the repair refuses it at once.
void TestReplaceColour::aNamedPipeInPlaceOfTheBitmapIsRefused()
{
    check();
    // The check has already run on the real bitmap; the pipe takes its place only afterwards, so
    // the check itself succeeds.
    QVERIFY(replaceByNamedPipe(m_map->terrainPath()));
    m_dialogs->nextName = fixedPath();

    replaceColour(TerrainLand, true);
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(m_dialogs->messages,
        QStringList { QStringLiteral("Cannot read %1: not a regular file (a named pipe)")
                          .arg(textFromPath(m_map->terrainPath())) });
    QVERIFY(!QFile::exists(fixedPath()));
}

// An altitude shade at (0, 0) one step from a colour named "Skála" in a windows-1250 file.
void TestReplaceColour::suggestedNamesShowInTheirDeclaredCodePage()
{
    // All land in the terrain, so the altitude pixel below is the only stray shade and gives the
    // only summary row.
    m_map->writeTerrain(MapPixels(4, 3, TerrainLand));
    MapPixels altitude(4, 3, AltitudeLand);
    // (0,250,4) differs from (0,250,5) by 1 in blue, the 1.00 in the expected texts.
    altitude.at(0, 0) = rgb(0, 250, 4);
    m_map->writeAltitude(altitude);
    // The name holds the single byte \xE1, which is not valid UTF-8 on its own, so the expected
    // "skála" appears only if the declared windows-1250 encoding is used.
    m_map->writeFile("Altitude.xml",
        "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\n<Altitudes>\n"
            + MapFixture::altitudeElement("Land", AltitudeLand)
            + MapFixture::altitudeElement("Sk\xE1la", rgb(0, 250, 5)) + "</Altitudes>\n");
    check();
    SummaryWindow *summary = nullptr;
    openSummary(summary);
    if (!summary)
        return;
    const QModelIndex suggestion = summary->table()->model()->index(0, SummaryModel::Suggestion);
    const QString shown = suggestion.data().toString();
    const QString toolTip = suggestion.data(Qt::ToolTipRole).toString();
    QStringList toColours;
    // This chooser only reads the ToColour items and changes no setting before OK is pressed.
    ReplaceColourAnswerer answerer([&toColours](ReplaceColourDialog *dialog) {
        const auto *to = dialog->findChild<QComboBox *>(QStringLiteral("ToColour"));
        for (int i = 0; i < to->count(); ++i)
            toColours << to->itemText(i);
    });
    openReplaceDialog(summary, 0, answerer);
    summary->close();

    // The expected texts are in lower case, "skála", although the file declares "Skála".
    QCOMPARE(shown, u"altitude 0,250,5 skála (1.00)"_qs);
    QVERIFY2(toolTip.contains(u"0,250,5 skála (1.00)"_qs), qPrintable(toolTip));
    // The nearest colour comes first with its distance; the same colour also appears later in the
    // list without one.
    QCOMPARE(toColours.value(0), u"0,250,5 skála (1.00)"_qs);
    QVERIFY2(toColours.contains(u"0,250,5 skála"_qs), qPrintable(toColours.join(QLatin1Char('|'))));
}

QTEST_MAIN(TestReplaceColour)
#include "tst_replacecolour.moc"
