/*
 * Tests ReportListView against NumberedLines, a model that builds "line N" only when asked and
 * counts those requests. Each case installs a model with useModel and drives the view through
 * take(). take() turns step strings into mouse clicks at row centres or into key clicks. The cases
 * then check currentRow, the selection as sorted "top-bottom" ranges, the clipboard after Ctrl+C
 * and the scroll position. With 29 million rows, scrolling and repainting must stay bounded by
 * what a page shows.
 */
#include "shell/ReportListView.h"

#include "FakeDialogs.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QItemSelectionModel>
#include <QMenu>
#include <QScrollBar>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

using namespace mapvet;

namespace {

/** As many rows as the largest map's report lines, each made only when it is asked for. */
constexpr int ManyRows = 29'000'000;

/** A list of numbered lines that holds no line and counts the lines it was asked for. */
class NumberedLines final : public QAbstractListModel
{
public:
    explicit NumberedLines(int rows)
        : m_rows(rows)
    {
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        // Children of a valid index have no rows, which keeps the model a flat list.
        return parent.isValid() ? 0 : m_rows;
    }
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override
    {
        // Only display requests for valid indexes are counted, so linesRead measures how many
        // lines the view asked text for.
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        ++linesRead;
        return QStringLiteral("line %1").arg(index.row());
    }

    // mutable because data() is const.
    mutable qint64 linesRead = 0;

private:
    int m_rows;
};

/**
 * One step a person takes on the list: a click on a shown row ("click 2", "shift-click 5",
 * "ctrl-click 3", counted from the top row shown) or a key ("key Down", "shift-key End",
 * "key Ctrl+A").
 */
using Steps = QStringList;

/** A row found from the number of rows and the rows a page shows. */
using RowOf = std::function<int(int rows, int page)>;

} // namespace

// Registers the std::function type so data columns and QFETCH can carry it.
Q_DECLARE_METATYPE(RowOf)

/** The report list view on a model of its own, driven by clicks and keys. */
class TestReportListView : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void picksAndCopiesRows_data();
    void picksAndCopiesRows();
    void scrollsThroughManyRows_data();
    void scrollsThroughManyRows();
    void drawsOnlyTheRowsShown();
    void contextMenuCopiesAndSelectsAll();

private:
    /** Opens the context menu on shown row and clicks its command objectName. */
    void clickInContextMenu(int shownRow, const QString &objectName);
    void useModel(int rows);
    void take(const QString &step);
    QStringList selectedRows() const;

    std::unique_ptr<test::FakeDialogs> m_dialogs;
    std::unique_ptr<NumberedLines> m_model;
    std::unique_ptr<ReportListView> m_view;
};

void TestReportListView::init()
{
    m_dialogs = std::make_unique<test::FakeDialogs>();
    m_view = std::make_unique<ReportListView>();
    m_view->resize(300, 200);
    m_view->show();
    m_view->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
    m_view->setFocus();
}

void TestReportListView::cleanup()
{
    // The view goes before the model it shows.
    m_view.reset();
    m_model.reset();
    m_dialogs.reset();
}

void TestReportListView::useModel(int rows)
{
    m_model = std::make_unique<NumberedLines>(rows);
    m_view->setModel(m_model.get());
}

void TestReportListView::take(const QString &step)
{
    // Each step has exactly two words, the action and its argument; for example, "shift-key End"
    // gives the Shift modifier and the End key.
    const QStringList words = step.split(QLatin1Char(' '));
    QVERIFY2(words.size() == 2, qPrintable(step));
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    if (words[0].startsWith(QLatin1String("shift-")))
        modifiers = Qt::ShiftModifier;
    else if (words[0].startsWith(QLatin1String("ctrl-")))
        modifiers = Qt::ControlModifier;
    if (words[0].endsWith(QLatin1String("click"))) {
        const int shownRow = words[1].toInt();
        // For example, with a row height of 20, "click 3" clicks at y = 3 × 20 + 10 = 70, the
        // middle of the fourth row shown.
        const QPoint point(10, shownRow * m_view->rowHeight() + m_view->rowHeight() / 2);
        QTest::mouseClick(m_view->viewport(), Qt::LeftButton, modifiers, point);
        return;
    }
    // Parses names such as "Down", "PgUp" or "Ctrl+A"; a modifier written in the key is combined
    // with the one from the prefix.
    const QKeySequence key = QKeySequence::fromString(words[1]);
    QVERIFY2(key.count() == 1, qPrintable(step));
    const QKeyCombination combination = key[0];
    QTest::keyClick(m_view.get(), combination.key(), combination.keyboardModifiers() | modifiers);
}

QStringList TestReportListView::selectedRows() const
{
    QStringList rows;
    // Sorting is textual, which orders ranges correctly while the rows are single digits, as in
    // the 10-row model.
    for (const QItemSelectionRange &range : m_view->selectionModel()->selection())
        rows << QStringLiteral("%1-%2").arg(range.top()).arg(range.bottom());
    rows.sort();
    return rows;
}

void TestReportListView::picksAndCopiesRows_data()
{
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<int>("current");
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<QString>("copied");

    QTest::newRow("click") << Steps { QStringLiteral("click 2") } << 2
                           << QStringList { QStringLiteral("2-2") } << QStringLiteral("line 2");
    // Row 40 lies below the 10 rows, so that click leaves the earlier pick in place.
    QTest::newRow("click below the last row")
        << Steps { QStringLiteral("click 1"), QStringLiteral("click 40") } << 1
        << QStringList { QStringLiteral("1-1") } << QStringLiteral("line 1");
    QTest::newRow("another click picks anew")
        << Steps { QStringLiteral("click 2"), QStringLiteral("click 4") } << 4
        << QStringList { QStringLiteral("4-4") } << QStringLiteral("line 4");
    QTest::newRow("shift-click spans from the first click")
        << Steps { QStringLiteral("click 1"), QStringLiteral("shift-click 3") } << 3
        << QStringList { QStringLiteral("1-3") } << QStringLiteral("line 1\nline 2\nline 3");
    // Lines are copied in row order whichever way the span was made.
    QTest::newRow("shift-click upwards copies in row order")
        << Steps { QStringLiteral("click 3"), QStringLiteral("shift-click 1") } << 1
        << QStringList { QStringLiteral("1-3") } << QStringLiteral("line 1\nline 2\nline 3");
    QTest::newRow("ctrl-click adds a row")
        << Steps { QStringLiteral("click 1"), QStringLiteral("ctrl-click 4") } << 4
        << QStringList { QStringLiteral("1-1"), QStringLiteral("4-4") }
        << QStringLiteral("line 1\nline 4");
    // Ctrl-click toggles a row, here splitting the span 1-3 in two.
    QTest::newRow("ctrl-click takes a row away")
        << Steps { QStringLiteral("click 1"), QStringLiteral("shift-click 3"),
               QStringLiteral("ctrl-click 2") }
        << 2 << QStringList { QStringLiteral("1-1"), QStringLiteral("3-3") } << "line 1\nline 3";
    QTest::newRow("down from nothing picks the first row")
        << Steps { QStringLiteral("key Down") } << 0 << QStringList { QStringLiteral("0-0") }
        << QStringLiteral("line 0");
    QTest::newRow("down and up") << Steps { QStringLiteral("click 2"), QStringLiteral("key Down"),
        QStringLiteral("key Down"), QStringLiteral("key Up") }
                                 << 3 << QStringList { QStringLiteral("3-3") }
                                 << QStringLiteral("line 3");
    QTest::newRow("up stops at the first row")
        << Steps { QStringLiteral("click 0"), QStringLiteral("key Up") } << 0
        << QStringList { QStringLiteral("0-0") } << QStringLiteral("line 0");
    QTest::newRow("shift-down spans")
        << Steps { QStringLiteral("click 1"), QStringLiteral("shift-key Down"),
               QStringLiteral("shift-key Down") }
        << 3 << QStringList { QStringLiteral("1-3") } << QStringLiteral("line 1\nline 2\nline 3");
    QTest::newRow("shift-end spans to the last row")
        << Steps { QStringLiteral("click 7"), QStringLiteral("shift-key End") } << 9
        << QStringList { QStringLiteral("7-9") } << "line 7\nline 8\nline 9";
    QTest::newRow("end stops at the last row")
        << Steps { QStringLiteral("key End"), QStringLiteral("key Down") } << 9
        << QStringList { QStringLiteral("9-9") } << QStringLiteral("line 9");
    QTest::newRow("home") << Steps { QStringLiteral("click 5"), QStringLiteral("key Home") } << 0
                          << QStringList { QStringLiteral("0-0") } << "line 0";
    QTest::newRow("select all") << Steps { QStringLiteral("click 5"), QStringLiteral("key Ctrl+A") }
                                << 5 << QStringList { QStringLiteral("0-9") }
                                << "line 0\nline 1\nline 2\nline 3\nline 4\nline 5\nline 6\n"
                                   "line 7\nline 8\nline 9";
    // With nothing picked, currentRow is -1 and Ctrl+C leaves the clipboard's earlier text.
    QTest::newRow("nothing picked copies nothing") << Steps {} << -1 << QStringList {} << "before";
}

void TestReportListView::picksAndCopiesRows()
{
    QFETCH(Steps, steps);
    QFETCH(int, current);
    QFETCH(QStringList, selected);
    QFETCH(QString, copied);

    useModel(10);
    // Primed with "before" so that a copy which writes nothing can be told from one that writes
    // empty text.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    for (const QString &step : std::as_const(steps))
        take(step);
    // Ctrl+C follows every list of steps, so each row also checks what is copied.
    QTest::keyClick(m_view.get(), Qt::Key_C, Qt::ControlModifier);

    QCOMPARE(m_view->currentRow(), current);
    QCOMPARE(selectedRows(), selected);
    QCOMPARE(QApplication::clipboard()->text(), copied);
    QVERIFY(m_dialogs->messages.isEmpty());
}

void TestReportListView::scrollsThroughManyRows_data()
{
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<RowOf>("current");
    QTest::addColumn<RowOf>("topRow");

    // The expectations are functions because the page size depends on the view's height and is
    // known only at run time.
    const RowOf first = [](int, int) { return 0; };
    const RowOf last = [](int rows, int) { return rows - 1; };
    const RowOf lastPage = [](int rows, int page) { return rows - page; };
    // End makes the last row current and scrolls so that the last page is full: top row = rows −
    // page.
    QTest::newRow("end") << Steps { QStringLiteral("key End") } << last << lastPage;
    QTest::newRow("end and back home")
        << Steps { QStringLiteral("key End"), QStringLiteral("key Home") } << first << first;
    // For example, with a page of 10, page up from row 28,999,999 leads to row 28,999,989, which
    // also becomes the top row.
    QTest::newRow("page up from the end")
        << Steps { QStringLiteral("key End"), QStringLiteral("key PgUp") }
        << RowOf([](int rows, int page) { return rows - 1 - page; })
        << RowOf([](int rows, int page) { return rows - 1 - page; });
    QTest::newRow("click on the top row shown at the end")
        << Steps { QStringLiteral("key End"), QStringLiteral("click 0") } << lastPage << lastPage;
    // Page down from row 0 makes row page current, and the view scrolls by a single row so that it
    // is the last row shown.
    QTest::newRow("page down from the top")
        << Steps { QStringLiteral("click 0"), QStringLiteral("key PgDown") }
        << RowOf([](int, int page) { return page; }) << RowOf([](int, int) { return 1; });
}

void TestReportListView::scrollsThroughManyRows()
{
    QFETCH(Steps, steps);
    QFETCH(RowOf, current);
    QFETCH(RowOf, topRow);

    useModel(ManyRows);
    const int page = m_view->visibleRows();
    QCOMPARE(m_view->rowCount(), ManyRows);
    // With a page of 10 rows, the maximum is 28,999,990, the top row of the last full page.
    QCOMPARE(m_view->verticalScrollBar()->maximum(), ManyRows - page);
    for (const QString &step : std::as_const(steps))
        take(step);

    const int expected = current(ManyRows, page);
    QCOMPARE(m_view->currentRow(), expected);
    QCOMPARE(m_view->topRow(), topRow(ManyRows, page));
    QTest::keyClick(m_view.get(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("line %1").arg(expected));
}

// However many rows the list holds, a repaint asks only for the lines it shows.
void TestReportListView::drawsOnlyTheRowsShown()
{
    useModel(ManyRows);
    // After each key, the counter is reset and a synchronous repaint counts only that paint's
    // requests; visibleRows + 1 allows for a partly shown row at the bottom.
    for (const char *key : { "End", "Home", "PgDown" }) {
        // [0].key() drops modifiers, and none of these keys has one.
        QTest::keyClick(m_view.get(), QKeySequence::fromString(QLatin1String(key))[0].key());
        m_model->linesRead = 0;
        m_view->viewport()->repaint();
        QVERIFY2(m_model->linesRead > 0 && m_model->linesRead <= m_view->visibleRows() + 1,
            qPrintable(QStringLiteral("%1: %2 lines read")
                           .arg(QLatin1String(key))
                           .arg(m_model->linesRead)));
    }
}

void TestReportListView::clickInContextMenu(int shownRow, const QString &objectName)
{
    const QPoint point(10, shownRow * m_view->rowHeight() + m_view->rowHeight() / 2);
    QContextMenuEvent event(
        QContextMenuEvent::Mouse, point, m_view->viewport()->mapToGlobal(point));
    QApplication::sendEvent(m_view->viewport(), &event);
    QMenu *menu = m_view->contextMenu();
    QTRY_VERIFY(menu->isVisible());
    const QList<QAction *> actions = menu->actions();
    const auto found = std::find_if(actions.begin(), actions.end(),
        [&](const QAction *action) { return action->objectName() == objectName; });
    QVERIFY2(found != actions.end(), qPrintable(objectName));
    // The command must be enabled, or the click would do nothing and the result check would
    // mislead.
    QVERIFY((*found)->isEnabled());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(*found).center());
    // Waits for the menu to close, so the next context menu starts from a closed menu.
    QTRY_VERIFY(!menu->isVisible());
}

// The keys work in the list; the menu offers the same commands, as lists on a desktop do.
void TestReportListView::contextMenuCopiesAndSelectsAll()
{
    useModel(4);
    QApplication::clipboard()->setText(QStringLiteral("before"));
    clickInContextMenu(1, QStringLiteral("Copy"));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("line 1"));

    clickInContextMenu(2, QStringLiteral("SelectAll"));
    QCOMPARE(selectedRows(), QStringList { QStringLiteral("0-3") });
    // After Select All, Copy from row 0 takes all four lines, not only the row under the pointer.
    clickInContextMenu(0, QStringLiteral("Copy"));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("line 0\nline 1\nline 2\nline 3"));

    // Nothing to copy or select in an empty list.
    useModel(0);
    // The point lies where row 0 would be, but the model has no rows; the menu still opens.
    QContextMenuEvent event(
        QContextMenuEvent::Mouse, QPoint(10, 5), m_view->viewport()->mapToGlobal(QPoint(10, 5)));
    QApplication::sendEvent(m_view->viewport(), &event);
    for (QAction *action : m_view->contextMenu()->actions()) {
        if (action->objectName() == QLatin1String("Copy")
            || action->objectName() == QLatin1String("SelectAll"))
            QVERIFY2(!action->isEnabled(), qPrintable(action->objectName()));
    }
    // Closed by hand, since no command was clicked.
    m_view->contextMenu()->hide();
}

QTEST_MAIN(TestReportListView)
#include "tst_reportlistview.moc"
