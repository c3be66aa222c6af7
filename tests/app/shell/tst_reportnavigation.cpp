/*
 * Tests that lead from the report lists of one check of the example maps to the pixels they name,
 * through the summary window, double-clicks and the context menu's commands. init fills the main
 * window's fields with the example paths and region, clicks the check button and expects no
 * message and 34 critical lines, so every test starts from the same reports; cleanup closes all
 * errors windows before the main window and the fake dialogs go. Helpers open a row's context
 * menu, click a named action, double-click a row after scrolling it into view, and wait until
 * exactly one errors window is visible and done painting. showsPixel is the common check: the
 * errors window sits at the pixel zoom, marks the pixel and centres it as far as its scroll bars
 * allow.
 */
#include "shell/MainWindow.h"
#include "shell/ReportListView.h"
#include "shell/SummaryWindow.h"
#include "viewer/ErrorsForm.h"
#include "viewer/ImageBox.h"

#include "FakeDialogs.h"
#include "MainWindowControls.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QTableView>
#include <QtTest>

#include <cmath>
#include <memory>

using namespace mapvet;
using mapvet::test::controls;

namespace {

const QString Examples = QStringLiteral(MAPVET_EXAMPLES_DIR);

/** The example run's offences, most pixels first, as the summary table's rows copy. */
const QStringList ExampleRows {
    QStringLiteral("unmatched\t128,128,128\trock\t96,96,96\tmountain\t600\t240, 40"),
    QStringLiteral("unmatched\t0,0,128\twater\t160,128,64\tland\t30\t150, 150"),
    QStringLiteral("critical\t0,158,2\t???\t160,128,64\tland\t8\t180, 180"),
    QStringLiteral("critical\t255,0,255\t???\t160,128,64\tland\t6\t150, 60"),
    QStringLiteral("Wrong Z 35\t0,160,0\tland\t0,153,0\tland\t5\t120, 100"),
    QStringLiteral("critical\t0,160,0\tland\t255,128,0\t???\t4\t200, 30"),
    QStringLiteral("critical\t0,160,0\tland\t160,130,66\t???\t4\t220, 200"),
    QStringLiteral("critical\t222,208,130\t???\t160,128,64\tland\t3\t92, 10"),
    QStringLiteral("Wrong Z 35\t255,0,255\t???\t0,153,0\tland\t1\t300, 200"),
    QStringLiteral("critical\t255,0,255\t???\t0,153,0\tland\t1\t300, 200"),
};

// Hidden forms are left out, so cleanup's wait ends once every form has been hidden, and a window
// closed by one test is not counted by the next.
QList<TErrorsForm *> openErrorsWindows()
{
    QList<TErrorsForm *> forms;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *form = qobject_cast<TErrorsForm *>(window); form && form->isVisible())
            forms << form;
    }
    return forms;
}

ImageBox *pictureBox(const TErrorsForm *form)
{
    return form->findChild<ImageBox *>(QStringLiteral("Obrazek"));
}

/** Whether a bar can move further towards value. */
bool canScrollTowards(const QScrollBar *bar, double offset)
{
    // A negative offset means the pixel lies left of or above the centre, which only a lower
    // scroll value could fix, so the bar must not yet be at its minimum; a positive one needs room
    // below the maximum.
    return offset < 0 ? bar->value() > bar->minimum() : bar->value() < bar->maximum();
}

/**
 * Whether form shows pixel outlined at the zoom where a pixel is 5 × 5, in the middle of the
 * view as far as the scroll range allows.
 */
bool showsPixel(const TErrorsForm *form, QPoint pixel)
{
    const ImageBox *box = pictureBox(form);
    // The zoom, the marker and the slider must all agree, so a window that moved its marker but
    // not its zoom does not pass.
    if (box->zoom() != TErrorsForm::PixelZoom || box->marker() != pixel
        || form->findChild<QSlider *>(QStringLiteral("TrackBar"))->value()
            != TErrorsForm::PixelZoom)
        return false;
    // Adding half a pixel aims at the pixel's middle rather than its corner; off is measured in
    // viewport units from the viewport's centre.
    const QPointF off = box->mapToView(QPointF(pixel) + QPointF(0.5, 0.5))
        - QRectF(box->viewport()->rect()).center();
    // 2.5 is half of a pixel 5 units wide, so the middle must lie inside the central pixel: an
    // off.x of 2 passes, one of 7 passes only when the bar can move no further left or right.
    const bool centredAcross
        = std::abs(off.x()) <= 2.5 || !canScrollTowards(box->horizontalScrollBar(), off.x());
    const bool centredDown
        = std::abs(off.y()) <= 2.5 || !canScrollTowards(box->verticalScrollBar(), off.y());
    return centredAcross && centredDown;
}

} // namespace

/**
 * From the report lists to the pixels: the summary window of the example run, and report
 * lines and summary rows shown in an errors window.
 */
class TestReportNavigation : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void summaryTableCountsTheExampleRun();
    void summaryShowsEveryColumnOnTheScreen();
    void summaryTableSortsByColumn_data();
    void summaryTableSortsByColumn();
    void summaryRowIsShownAtItsFirstPixel();
    void doubleClickedLineIsShownOnTheMap_data();
    void doubleClickedLineIsShownOnTheMap();
    void showOnMapIsOfferedForPixelLinesOnly_data();
    void showOnMapIsOfferedForPixelLinesOnly();
    void newestErrorsWindowIsUsed();
    void windowThatCannotShowThePresentRunIsPassedOver_data();
    void windowThatCannotShowThePresentRunIsPassedOver();

private:
    QMenu *openContextMenu(ReportListView *list, int row);
    void triggerMenuCommand(QMenu *menu, const char *name);
    SummaryWindow *openSummary();
    void doubleClickRow(ReportListView *list, int row);
    TErrorsForm *waitForOneErrorsWindow();

    std::unique_ptr<test::FakeDialogs> m_dialogs;
    std::unique_ptr<TForm1> m_window;
};

void TestReportNavigation::init()
{
    // Created before the window, so any box the window shows, during the check too, is recorded
    // instead of blocking the test.
    m_dialogs = std::make_unique<test::FakeDialogs>();
    m_window = std::make_unique<TForm1>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    controls(*m_window).Edit1->setText(Examples + QStringLiteral("/terrain.bmp"));
    controls(*m_window).Edit2->setText(Examples + QStringLiteral("/altitude.bmp"));
    controls(*m_window).Edit3->setText(Examples);
    controls(*m_window).HodnotaX2->setText(QStringLiteral("319"));
    controls(*m_window).HodnotaY2->setText(QStringLiteral("239"));
    controls(*m_window).CheckGroups->setChecked(true);
    QTest::mouseClick(controls(*m_window).TlZkontrolovat, Qt::LeftButton);
    QVERIFY(m_dialogs->messages.isEmpty());
    QCOMPARE(m_window->criticalReports().lineCount(), 2 + 32);
}

void TestReportNavigation::cleanup()
{
    // The forms are closed and waited out before the main window is destroyed, so none outlives
    // it.
    TErrorsForm::closeAll();
    QTRY_VERIFY(openErrorsWindows().isEmpty());
    m_window.reset();
    m_dialogs.reset();
}

QMenu *TestReportNavigation::openContextMenu(ReportListView *list, int row)
{
    // The point is measured from the viewport's top, so it assumes the list is scrolled to the
    // top: with a row height of 16, row 1 gives y 24, and x 10 falls inside the line.
    const QPoint at(10, row * list->rowHeight() + list->rowHeight() / 2);
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &rightClick);
    QMenu *menu = list->contextMenu();
    // The menu may appear only after the event is handled, hence the wait; nullptr tells the
    // caller it never became visible.
    return QTest::qWaitFor([menu] { return menu->isVisible(); }) ? menu : nullptr;
}

void TestReportNavigation::triggerMenuCommand(QMenu *menu, const char *name)
{
    // The action is found by object name, not by its text; a failed QVERIFY here returns only from
    // this helper, though the test is still marked failed.
    auto *action = menu->findChild<QAction *>(QLatin1String(name));
    QVERIFY(action && action->isEnabled());
    // Clicking the action's geometry runs the menu's own triggering, as a person's click would.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
}

SummaryWindow *TestReportNavigation::openSummary()
{
    QMenu *menu = openContextMenu(controls(*m_window).Memo, 0);
    if (!menu)
        return nullptr;
    triggerMenuCommand(menu, "Summary");
    // The summary is looked up as a child of the main window; nullptr if the command opened none.
    return m_window->findChild<SummaryWindow *>();
}

void TestReportNavigation::doubleClickRow(ReportListView *list, int row)
{
    // Setting the scroll value to the row brings it to the top where the list can scroll that far;
    // near the end topRow stays lower, and row minus topRow gives the row's place in the viewport,
    // for example row 15 with topRow 10 lands five rows down.
    list->verticalScrollBar()->setValue(row);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {},
        QPoint(10, (row - list->topRow()) * list->rowHeight() + list->rowHeight() / 2));
}

TErrorsForm *TestReportNavigation::waitForOneErrorsWindow()
{
    // Only a single visible form is accepted, and the second wait lets its picture finish painting
    // before pixels and zoom are checked.
    if (!QTest::qWaitFor([] { return openErrorsWindows().size() == 1; }))
        return nullptr;
    TErrorsForm *form = openErrorsWindows().constFirst();
    return QTest::qWaitFor([form] { return !form->isPainting(); }) ? form : nullptr;
}

void TestReportNavigation::summaryTableCountsTheExampleRun()
{
    SummaryWindow *summary = openSummary();
    QVERIFY(summary);
    // A zero modality is Qt::NonModal, so the main window stays usable beside the summary.
    QVERIFY(!summary->windowModality());
    QVERIFY(QTest::qWaitForWindowExposed(summary));

    // The table takes focus first so the select-all and copy shortcuts reach it; the clipboard
    // must then hold every row, tab-separated, in ExampleRows order.
    summary->table()->setFocus();
    QTest::keyClick(summary->table(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(summary->table(), Qt::Key_C, Qt::ControlModifier);

    QCOMPARE(QApplication::clipboard()->text(), ExampleRows.join(QLatin1Char('\n')));
}

// The last column, the nearest defined colours, is the reason to open the summary.
void TestReportNavigation::summaryShowsEveryColumnOnTheScreen()
{
    SummaryWindow *summary = openSummary();
    QVERIFY(summary);
    QVERIFY(QTest::qWaitForWindowExposed(summary));
    const QRect screen = summary->screen()->availableGeometry();
    QVERIFY2(screen.contains(summary->frameGeometry()),
        qPrintable(QStringLiteral("%1, %2, %3 x %4 on %5 x %6")
                       .arg(summary->x())
                       .arg(summary->y())
                       .arg(summary->frameGeometry().width())
                       .arg(summary->frameGeometry().height())
                       .arg(screen.width())
                       .arg(screen.height())));
    QVERIFY(summary->pos() != m_window->pos());

    const QTableView *table = summary->table();
    int columns = 0;
    for (int column = 0; column < SummaryModel::ColumnCount; ++column)
        columns += table->columnWidth(column);
    QVERIFY(columns > 640); // wider than the window used to open
    // A window that fits on the screen must show every column with no sideways scrolling;
    // otherwise it must be exactly as wide as the screen.
    if (summary->frameGeometry().width() < screen.width())
        QCOMPARE(table->horizontalScrollBar()->maximum(), 0);
    else
        QCOMPARE(summary->frameGeometry().width(), screen.width());
}

void TestReportNavigation::summaryTableSortsByColumn_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QList<int>>("order"); ///< rows of ExampleRows, top to bottom
    // order holds indexes into ExampleRows: rows 8 and 9 both count one pixel and stay in that
    // order.
    QTest::newRow("pixels ascending, ties as they occurred")
        << int(SummaryModel::Pixels) << 1 << QList<int> { 8, 9, 7, 5, 6, 4, 3, 2, 1, 0 };
    // Scan order is by y, then x: 92,10 then 200,30 then 240,40, down to 220,200 before the two
    // rows at 300,200.
    QTest::newRow("first pixel in scan order")
        << int(SummaryModel::First) << 1 << QList<int> { 7, 5, 0, 3, 4, 1, 2, 6, 8, 9 };
    // The second click turns the sort descending: the three rows of 255,0,255 first, then
    // 222,208,130, 128,128,128, the three of 0,160,0, 0,158,2 and last 0,0,128.
    QTest::newRow("terrain colour descending by red, green, blue")
        << int(SummaryModel::TerrainColour) << 2 << QList<int> { 3, 8, 9, 7, 0, 4, 5, 6, 2, 1 };
}

void TestReportNavigation::summaryTableSortsByColumn()
{
    QFETCH(int, column);
    QFETCH(int, clicks);
    QFETCH(QList<int>, order);
    SummaryWindow *summary = openSummary();
    QVERIFY(summary);
    QVERIFY(QTest::qWaitForWindowExposed(summary));
    QHeaderView *header = summary->table()->horizontalHeader();
    // sectionViewportPosition allows for a scrolled header, so the click lands in the middle of
    // the heading actually shown.
    const QPoint heading(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
        header->height() / 2);

    for (int i = 0; i < clicks; ++i)
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, heading);
    // Selecting every row makes selectedRowsText return the whole table in its displayed order.
    summary->table()->selectAll();

    QStringList expected;
    for (int row : order)
        expected << ExampleRows[row];
    QCOMPARE(summary->selectedRowsText(), expected.join(QLatin1Char('\n')));
}

void TestReportNavigation::summaryRowIsShownAtItsFirstPixel()
{
    SummaryWindow *summary = openSummary();
    QVERIFY(summary);
    QVERIFY(QTest::qWaitForWindowExposed(summary));
    QTableView *table = summary->table();

    // Shadows the member doubleClickRow, which works on report lists rather than on the summary
    // table.
    const auto doubleClickRow = [table](int row) {
        const QRect cell = table->visualRect(table->model()->index(row, 0));
        // A person's double-click: the first click, then the second as a double-click.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    };
    doubleClickRow(1);
    TErrorsForm *form = waitForOneErrorsWindow();
    QVERIFY(form);
    QTRY_VERIFY(showsPixel(form, QPoint(150, 150)));

    // The second row goes to the errors window already open, so the count stays at one.
    doubleClickRow(5);
    QTRY_VERIFY(showsPixel(form, QPoint(200, 30)));
    QCOMPARE(openErrorsWindows().size(), 1);
}

void TestReportNavigation::doubleClickedLineIsShownOnTheMap_data()
{
    QTest::addColumn<bool>("critical");
    QTest::addColumn<int>("row");
    QTest::addColumn<QPoint>("pixel");
    QTest::newRow("critical line") << true << 5 << QPoint(200, 30);
    QTest::newRow("Wrong Z 35 line") << true << 15 << QPoint(120, 100);
    QTest::newRow("unmatched line") << false << 2 << QPoint(240, 40);
}

void TestReportNavigation::doubleClickedLineIsShownOnTheMap()
{
    QFETCH(bool, critical);
    QFETCH(int, row);
    QFETCH(QPoint, pixel);
    ReportListView *list = critical ? controls(*m_window).CritMemo : controls(*m_window).Memo;

    doubleClickRow(list, row);

    TErrorsForm *form = waitForOneErrorsWindow();
    QVERIFY(form);
    QTRY_VERIFY(showsPixel(form, pixel));
    QCOMPARE(form->windowTitle(), QStringLiteral("Mapvet Checker - Errors (500%)"));
}

void TestReportNavigation::showOnMapIsOfferedForPixelLinesOnly_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("offered");
    QTest::newRow("format line") << 0 << false;
    QTest::newRow("rule line") << 1 << false;
    QTest::newRow("report line") << 6 << true;
}

void TestReportNavigation::showOnMapIsOfferedForPixelLinesOnly()
{
    QFETCH(int, row);
    QFETCH(bool, offered);

    QMenu *menu = openContextMenu(controls(*m_window).CritMemo, row);
    QVERIFY(menu);
    QCOMPARE(menu->findChild<QAction *>(QStringLiteral("ShowOnMap"))->isEnabled(), offered);
    if (offered) {
        triggerMenuCommand(menu, "ShowOnMap");
        TErrorsForm *form = waitForOneErrorsWindow();
        QVERIFY(form);
        QTRY_VERIFY(showsPixel(form, QPoint(201, 30)));
    } else {
        // The menu is closed first so the double-click reaches the list; processEvents lets any
        // window that would open do so before the check.
        menu->close();
        doubleClickRow(controls(*m_window).CritMemo, row);
        QApplication::processEvents();
        QVERIFY(openErrorsWindows().isEmpty());
    }
}

void TestReportNavigation::newestErrorsWindowIsUsed()
{
    QTest::mouseClick(controls(*m_window).ShowErrorsTl, Qt::LeftButton);
    QTRY_COMPARE(openErrorsWindows().size(), 1);
    TErrorsForm *older = openErrorsWindows().constFirst();
    QTest::mouseClick(controls(*m_window).ShowErrorsTl, Qt::LeftButton);
    QTRY_COMPARE(openErrorsWindows().size(), 2);
    // Of the two windows, the double-click must go to the one this call returns and leave the
    // older one at zoom 100.
    TErrorsForm *newer = TErrorsForm::newestShowingPresentPoints();
    QVERIFY(newer && newer != older);

    doubleClickRow(controls(*m_window).CritMemo, 10);

    QTRY_VERIFY(showsPixel(newer, QPoint(151, 60)));
    QCOMPARE(pictureBox(older)->zoom(), 100);
    QCOMPARE(openErrorsWindows().size(), 2);
}

void TestReportNavigation::windowThatCannotShowThePresentRunIsPassedOver_data()
{
    QTest::addColumn<bool>("loadFails");
    QTest::newRow("window of the run before") << false;
    QTest::newRow("window whose picture failed to load") << true;
}

void TestReportNavigation::windowThatCannotShowThePresentRunIsPassedOver()
{
    QFETCH(bool, loadFails);
    const QString terrain = controls(*m_window).Edit1->text();
    // The altered path makes the picture fail to load, which the fake dialogs record as one error.
    if (loadFails)
        controls(*m_window).Edit1->setText(terrain + QStringLiteral(".gone"));
    QTest::mouseClick(controls(*m_window).ShowErrorsTl, Qt::LeftButton);
    TErrorsForm *first = waitForOneErrorsWindow();
    QVERIFY(first);
    // Painted, or its picture failed to load.
    QTRY_VERIFY((!first->isPainting()
                    && first->findChild<QProgressBar *>(QStringLiteral("Ukazatel"))->value() > 0)
        || !m_dialogs->errors.isEmpty());
    QCOMPARE(m_dialogs->errors.size(), loadFails ? 1 : 0);
    // The real path is restored so the new check succeeds, after which the first window reports
    // itself as belonging to the earlier run.
    controls(*m_window).Edit1->setText(terrain);
    if (!loadFails) {
        QTest::mouseClick(controls(*m_window).TlZkontrolovat, Qt::LeftButton);
        QCOMPARE(first->windowTitle(), QStringLiteral("Mapvet Checker - Errors - earlier run"));
    }

    doubleClickRow(controls(*m_window).CritMemo, 10);

    QTRY_COMPARE(openErrorsWindows().size(), 2);
    // The new form is whichever of the two visible forms is not first, since their order among the
    // top-level widgets is not set by this test.
    TErrorsForm *second = openErrorsWindows().constLast() == first
        ? openErrorsWindows().constFirst()
        : openErrorsWindows().constLast();
    QTRY_VERIFY(showsPixel(second, QPoint(151, 60)));
    QCOMPARE(second->windowTitle(), QStringLiteral("Mapvet Checker - Errors (500%)"));
    QCOMPARE(pictureBox(first)->zoom(), 100);
}

QTEST_MAIN(TestReportNavigation)
#include "tst_reportnavigation.moc"
