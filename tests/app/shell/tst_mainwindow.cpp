/*
 * Drives the main window TForm1 through Qt Test as a person would, checking its controls, path
 * fields, report lists, check runs, cancelling, error handling and re-checks on save. Before each
 * test function, init builds a fresh FakeDialogs, a MapFixture of bitmap and definition files and
 * a shown, active window, and cleanup tears them down in reverse order. The helpers write clean
 * maps, point the path fields and rectangle at them and click "Check bitmaps". A zero-interval
 * timer lets a test act while the run passes through the event loop. Results are read from the
 * command states string, the report lists, the error points and the boxes FakeDialogs records.
 */
#include "check/CheckRun.h"
#include "check/ErrorPointList.h"
#include "check/PixelProbe.h"
#include "shell/ColorListBox.h"
#include "shell/MainWindow.h"
#include "shell/ReportListModel.h"
#include "shell/ReportListView.h"
#include "shell/SettledFileWatcher.h"

#include "FakeDialogs.h"
#include "MainWindowControls.h"
#include "MapFixture.h"
#include "SessionLanguage.h"
#include "TestFiles.h"
#include "support/PathText.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOption>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cstdio>
#include <functional>
#include <memory>

using namespace mapvet;
using mapvet::test::commandStates;
using mapvet::test::controls;
using mapvet::test::MapFixture;
using mapvet::test::MapPixels;

namespace {

/** Spoils one input of a run on a clean 4 × 3 map. */
using Spoil = std::function<void(mapvet::TForm1 &, mapvet::test::MapFixture &)>;

// Text colour a path field shows when its target is valid, compared in the path field tests.
const QColor Green(0, 128, 0);
// Text colour a path field shows when its target is missing or unusable.
const QColor Red(255, 0, 0);

/** Where a control draws in its parent: a group box its frame and its title, a check box
    its box and its caption's line (the layout's check boxes share a row of spare pixels),
    any other control its whole rectangle. */
QRegion drawnArea(const QWidget *control)
{
    // For a check box only the indicator and one line of caption count, so the spare pixels to the
    // right of a short caption do not count as overlap with a neighbour.
    if (const auto *check = qobject_cast<const QCheckBox *>(control)) {
        QStyleOptionButton option;
        option.initFrom(check);
        option.text = check->text();
        const QStyle *style = check->style();
        // Contents and indicator rectangles come from the style in the check box's own
        // coordinates, so the region is moved by the box's position before it is returned.
        const QRect contents = style->subElementRect(QStyle::SE_CheckBoxContents, &option, check);
        const int lineHeight = check->fontMetrics().height();
        QRegion drawn = style->subElementRect(QStyle::SE_CheckBoxIndicator, &option, check);
        // The caption line is one font height tall, centred on the contents' centre and as wide as
        // the caption text, e.g. a caption 60 pixels wide gives a 60-pixel-wide strip.
        drawn += QRect(contents.left(), contents.center().y() - lineHeight / 2,
            check->fontMetrics().horizontalAdvance(check->text()), lineHeight);
        return drawn.translated(check->pos());
    }
    const auto *box = qobject_cast<const QGroupBox *>(control);
    // A control that is neither a check box nor a group box counts with its whole geometry,
    // already in its parent's coordinates.
    if (!box)
        return control->geometry();
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.textAlignment = box->alignment();
    option.lineWidth = 1;
    // Only the frame and the title are asked for, so the inside of the box does not count as drawn
    // and controls inside it can be told apart by the frames check.
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    QRegion area;
    // The frame and label rectangles are united, then moved by the box's position into the
    // parent's coordinates.
    for (const QStyle::SubControl part : { QStyle::SC_GroupBoxFrame, QStyle::SC_GroupBoxLabel })
        area += box->style()->subControlRect(QStyle::CC_GroupBox, &option, part, box);
    return area.translated(box->pos());
}

// Converts each line of a report list to a QString with fromStdString, in list order.
QStringList lines(const ReportList &list)
{
    QStringList result;
    for (qsizetype i = 0; i < list.lineCount(); ++i)
        result << QString::fromStdString(list.line(i));
    return result;
}

/** The bytes a log holds for a list: every line followed by CR LF. */
QByteArray logBytes(const ReportList &list)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < list.lineCount(); ++i)
        bytes += QByteArray::fromStdString(list.line(i)) + "\r\n";
    return bytes;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives an empty array, so a missing log fails the comparison
    // instead of stopping the test.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

/** The main window driven as a person would: fields, presets, lists and check runs. */
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init before and cleanup after every test function, so no test sees another's
    // window, maps or recorded dialogs.
    void init();
    void cleanup();

    void startsWithItsTexts_data();
    void startsWithItsTexts();
    void controlsLieWholeAndApart();
    void startsWithItsInitialStates();
    void tabMovesThroughTheFieldsInOrder();
    void colourListsKeepExactlyOneEntry();
    void groupFramesLeaveTheColourLabelsClear_data();
    void groupFramesLeaveTheColourLabelsClear();

    void pathFieldsShowWhetherTheirTargetExists_data();
    void pathFieldsShowWhetherTheirTargetExists();
    void definitionsFolderTooltipSaysWhyItIsRed();
    void pathStateChangesOnlyWithTheText();
    void browseButtonsFillTheFields();
    void folderDialogStartsAtTheRoot();

    void pickedPresetFillsTheRectangle();
    void typedPresetTextPicksNothing();
    void autoscrollFollowsTheListEnd();
    void reportLinesAreSelectedAndCopied();
    void hugeSelectionIsNotCopied();
    void longLinesAreLaidOutOnlyWhereTheyShow();
    void namesShowInTheirDeclaredCodePage();

    void runDrivesTheControls();
    void cancelStopsAfterTheCurrentRow();
    void cancelActsWithinALongRow();
    void validationRefusesWithItsMessage_data();
    void validationRefusesWithItsMessage();
    void coreMessagesAreCzechInACzechSession_data();
    void coreMessagesAreCzechInACzechSession();
    void failedValidationKeepsTheLastResults();
    void stoppingErrorLeavesTheWindowUsable_data();
    void stoppingErrorLeavesTheWindowUsable();
    void closingDuringARunEndsCleanly();
    void cornerTypedDuringARunStaysWithinTheLimits();
    void namedPipeInPlaceOfABitmapIsRefused();
    void exampleRunMatchesTheHeadlessLogs_data();
    void exampleRunMatchesTheHeadlessLogs();

    void recheckFollowsEachSettledSave_data();
    void recheckFollowsEachSettledSave();
    void recheckWaitsForTheRunAndThePrompt_data();
    void recheckWaitsForTheRunAndThePrompt();
    void statusBarSaysWhatTheRunFound();
    void runResultStaysThroughMenus();

private:
    /** Makes a map of width × height with the fixture and points the window at it. */
    void pointAtMaps(int width, int height);
    /** Points the window at the two bitmaps of folder and its definitions, the whole map. */
    void pointAt(const QString &folder, int width, int height);
    // Sets the four corner fields as text, exactly as typed, so a test may put in numbers out of
    // range or no numbers at all.
    void setRectangle(const QString &x1, const QString &y1, const QString &x2, const QString &y2);
    // Clicks "Check bitmaps"; the run it starts ends before the click returns, so the checks after
    // it see the finished run.
    void clickCheck();
    /** Checks a clean 4 × 3 map with one input spoiled. */
    void checkSpoiled(const Spoil &spoil);
    /** Runs action inside the run's first pass through the event loop. */
    void duringFirstRow(std::function<void()> action);
    /** Rewrites the terrain bitmap in place, or as a new file renamed over it. */
    void saveTerrain(bool byRename);
    /**
     * Reads the file system's events that wait, then tells whether a re-check may still come:
     * a save waits to settle, or a settled save waits for the window to be idle.
     */
    bool recheckMayCome() const;

    // Records the message boxes, error boxes and file dialog requests the window raises; tests set
    // nextName for the next dialog's answer and onBox to act while a box is shown.
    std::unique_ptr<test::FakeDialogs> m_dialogs;
    // Writes the terrain and altitude bitmaps and the definition files into a folder of its own.
    std::unique_ptr<MapFixture> m_maps;
    // The window under test, made anew for each test function.
    std::unique_ptr<TForm1> m_window;
};

void TestMainWindow::init()
{
    // The fake dialogs exist before the window is built, so every dialog the window raises is
    // recorded.
    m_dialogs = std::make_unique<test::FakeDialogs>();
    m_maps = std::make_unique<MapFixture>();
    m_window = std::make_unique<TForm1>();
    // The window is shown and must be active, because focus checks and key clicks go to the
    // focused widget of the active window.
    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestMainWindow::cleanup()
{
    // The window goes first, while the map files and the fake dialogs it may still use during its
    // own teardown are there.
    m_window.reset();
    m_maps.reset();
    m_dialogs.reset();
}

void TestMainWindow::pointAtMaps(int width, int height)
{
    // Writes clean maps first, so the path fields turn valid the moment their text is set.
    m_maps->writeCleanMaps(width, height);
    pointAt(textFromPath(m_maps->dir()), width, height);
}

void TestMainWindow::pointAt(const QString &folder, int width, int height)
{
    // Setting the text makes each field check its path at once, so the paths must exist before
    // this call.
    controls(*m_window).Edit1->setText(folder + QStringLiteral("/terrain.bmp"));
    controls(*m_window).Edit2->setText(folder + QStringLiteral("/altitude.bmp"));
    controls(*m_window).Edit3->setText(folder);
    // The rectangle spans the whole map: a 4 × 3 map gives the corners 0,0 and 3,2.
    setRectangle(QStringLiteral("0"), QStringLiteral("0"), QString::number(width - 1),
        QString::number(height - 1));
}

void TestMainWindow::setRectangle(
    const QString &x1, const QString &y1, const QString &x2, const QString &y2)
{
    controls(*m_window).HodnotaX1->setText(x1);
    controls(*m_window).HodnotaY1->setText(y1);
    controls(*m_window).HodnotaX2->setText(x2);
    controls(*m_window).HodnotaY2->setText(y2);
}

void TestMainWindow::clickCheck()
{
    QTest::mouseClick(controls(*m_window).TlZkontrolovat, Qt::LeftButton);
}

void TestMainWindow::checkSpoiled(const Spoil &spoil)
{
    // Clean maps and valid fields come first, so the spoil changes one input of a run that would
    // otherwise succeed.
    pointAtMaps(4, 3);
    spoil(*m_window, *m_maps);
    clickCheck();
}

void TestMainWindow::duringFirstRow(std::function<void()> action)
{
    // A zero timer fires only when the event loop runs; clickCheck starts a run that passes
    // through the event loop, so the action runs inside that run, and with the window as context
    // it is dropped if the window goes.
    QTimer::singleShot(0, m_window.get(), std::move(action));
}

void TestMainWindow::startsWithItsTexts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");

    // The row's name is the control's object name, looked up with findChild in the test.
    auto row = [](const char *name, const char *text) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromUtf8(text);
    };
    row("Edit2", "Path to altitude.bmp");
    row("TlLoad2", "...");
    row("Edit1", "Path to terrain.bmp");
    row("TlLoad1", "...");
    row("Edit3", "Path to altitude.xml a terrain.xml");
    row("TlLoad3", "...");
    row("HodnotaX1", "0");
    row("HodnotaY1", "0");
    row("HodnotaX2", "0");
    row("HodnotaY2", "0");
    row("Label1", "X");
    row("Label3", "X1");
    row("Label6", "Y2");
    row("VyberMapy", "Select map size to check ...");
    row("CheckGroups", "Check unmatched groups");
    row("AutoScroll", "Autoscroll");
    row("RockAsMountain", "Rock as Mountain");
    row("TlZkontrolovat", "Check bitmaps");
    row("TlStorno", "Cancel");
    row("TlLog", "Save log");
    row("ShowErrorsTl", "Show errors");
    // Group box titles keep their leading and trailing spaces.
    row("GroupBox1", " Unmatched group types : ");
    row("Label7", "Color :");
    row("ColorListBox1", "Black");
    // A control matched by none of the casts in the test leaves the shown text empty, so an empty
    // expectation for it checks only that the control exists.
    row("Memo", "");
    row("GroupBox2", " Critical errors : ");
    row("Label8", "Color :");
    row("ColorListBox2", "Black");
    row("CritMemo", "");
    row("PBar", "");
    row("TextProcenta", "");
}

void TestMainWindow::startsWithItsTexts()
{
    QFETCH(QString, name);
    QFETCH(QString, text);

    auto *control = m_window->findChild<QWidget *>(name);
    QVERIFY(control);
    QString shown;
    // Check boxes and push buttons both fall under QAbstractButton; a combo box shows its current
    // text, a colour list its selected colour's name.
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        shown = edit->text();
    else if (auto *button = qobject_cast<QAbstractButton *>(control))
        shown = button->text();
    else if (auto *label = qobject_cast<QLabel *>(control))
        shown = label->text();
    else if (auto *combo = qobject_cast<QComboBox *>(control))
        shown = combo->currentText();
    else if (auto *group = qobject_cast<QGroupBox *>(control))
        shown = group->title();
    else if (auto *colours = qobject_cast<ColorListBox *>(control))
        shown = colours->selectedName();
    QCOMPARE(shown, text);
}

// What the layout must guarantee, whatever its figures: every control lies whole inside the
// control that holds it, and controls side by side do not overlap. A group box frames the
// controls that lie wholly inside it, and "Cancel" takes the very place of "Check bitmaps".
// That every caption fits its control is checked by the look test, in each language.
void TestMainWindow::controlsLieWholeAndApart()
{
    const QWidget *client = m_window->centralWidget();
    // The client area keeps its designed size, so the layout is checked at the size it was made
    // for.
    QCOMPARE(client->size(), QSize(TForm1::ClientWidth, TForm1::ClientHeight));
    const QList<QWidget *> all = client->findChildren<QWidget *>();
    QList<QWidget *> controls;
    for (QWidget *control : all) {
        // The window's controls lie on its client area or in a group box; the rest are the
        // parts they are made of.
        const QWidget *holder = control->parentWidget();
        // Children of other widgets, such as a combo box's line edit or a view's scroll bars, are
        // parts of a control and are left out.
        if (holder != client && !qobject_cast<const QGroupBox *>(holder))
            continue;
        controls << control;
        QVERIFY2(holder->rect().contains(control->geometry()),
            qPrintable(
                control->objectName() + QStringLiteral(" sticks out of ") + holder->objectName()));
    }
    // A lower count would mean the parent filter dropped controls and the overlap checks below
    // passed on too few.
    QVERIFY(controls.size() >= 30);

    // A control is framed when the other is a group box whose geometry wholly contains it, as the
    // controls inside a group box are.
    auto frames = [](const QWidget *box, const QWidget *control) {
        return qobject_cast<const QGroupBox *>(box)
            && box->geometry().contains(control->geometry());
    };
    // Each unordered pair is compared once, j always after i.
    for (qsizetype i = 0; i < controls.size(); ++i) {
        for (qsizetype j = i + 1; j < controls.size(); ++j) {
            const QWidget *a = controls[i];
            const QWidget *b = controls[j];
            // Only controls of the same parent are compared, because geometries of different
            // parents are in different coordinates.
            if (a->parentWidget() != b->parentWidget() || !drawnArea(a).intersects(drawnArea(b)))
                continue;
            const QSet<QString> pair { a->objectName(), b->objectName() };
            // Check and Cancel share one place and take turns being visible, so their geometries
            // must be equal rather than apart.
            if (pair
                == QSet<QString> { QStringLiteral("TlZkontrolovat"), QStringLiteral("TlStorno") }) {
                QCOMPARE(a->geometry(), b->geometry());
                continue;
            }
            QVERIFY2(frames(a, b) || frames(b, a),
                qPrintable(a->objectName() + QStringLiteral(" overlaps ") + b->objectName()));
        }
    }
}

void TestMainWindow::startsWithItsInitialStates()
{
    TForm1 &window = *m_window;
    // The global Form1 points at the window made in init.
    QCOMPARE(Form1, &window);
    QCOMPARE(window.objectName(), QStringLiteral("Form1"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Mapvet Checker"));
    QCOMPARE(window.centralWidget()->size(), QSize(TForm1::ClientWidth, TForm1::ClientHeight));
    // Equal minimum and maximum sizes fix the window's size; with no maximize button it cannot be
    // enlarged either.
    QCOMPARE(window.minimumSize(), window.maximumSize());
    QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));

    // The altitude path field holds the focus first, which the tab order test starts from.
    QCOMPARE(QApplication::focusWidget(), controls(window).Edit2);
    // A fresh QLineEdit gives the default text colour that an unset field must keep.
    const QColor normalText = QLineEdit().palette().color(QPalette::Text);
    for (const QLineEdit *field :
        { controls(window).Edit1, controls(window).Edit2, controls(window).Edit3 }) {
        QCOMPARE(window.pathState(field), PathState::Unset);
        QCOMPARE(field->palette().color(QPalette::Text), normalText);
    }
    // Before any run the first of the five commands is shown, the second hidden, and the last two
    // disabled.
    QCOMPARE(commandStates(window),
        QStringLiteral("shown, hidden, shown, shown disabled, shown disabled"));
    // Cancel is enabled while hidden, so it acts as soon as a run shows it.
    QVERIFY(controls(window).TlStorno->isEnabled());
    QVERIFY(!controls(window).CheckGroups->isChecked() && !controls(window).AutoScroll->isChecked()
        && !controls(window).RockAsMountain->isChecked());
    QCOMPARE(controls(window).PBar->value(), 0);
    QCOMPARE(controls(window).PBar->maximum(), 100);
    // No preset is picked at start, though six are listed.
    QCOMPARE(controls(window).VyberMapy->currentIndex(), -1);
    QCOMPARE(controls(window).VyberMapy->count(), 6);
    // The error point list exists and is empty before any run; only closing during a run leaves it
    // null.
    QVERIFY(window.errorPoints() && window.errorPoints()->isEmpty());
    QVERIFY(!window.cancelRequested());

    QStringList menu;
    // Hidden menu actions are skipped, so only the menus a person sees are compared.
    for (const QAction *action : window.menuBar()->actions()) {
        if (action->isVisible())
            menu << action->text();
    }
    QCOMPARE(menu, (QStringList { QStringLiteral("Info"), QStringLiteral("Tools") }));
    QCOMPARE(controls(window).Prevod1->text(), QStringLiteral("Convert"));

    // No path field is valid yet, so a run is refused at once.
    clickCheck();
    // With no valid path field the run is refused with this one box and no error box.
    QCOMPARE(m_dialogs->messages,
        QStringList { QStringLiteral("Please set right paths to BMP files!") });
}

void TestMainWindow::tabMovesThroughTheFieldsInOrder()
{
    // Starting from the altitude field, nineteen Tab presses visit every field once and return to
    // it, closing the cycle.
    const QStringList expected { QStringLiteral("Edit1"), QStringLiteral("Edit3"),
        QStringLiteral("HodnotaX1"), QStringLiteral("HodnotaY1"), QStringLiteral("HodnotaX2"),
        QStringLiteral("HodnotaY2"), QStringLiteral("CheckGroups"), QStringLiteral("AutoScroll"),
        QStringLiteral("TlZkontrolovat"), QStringLiteral("Memo"), QStringLiteral("CritMemo"),
        QStringLiteral("TlLoad1"), QStringLiteral("TlLoad2"), QStringLiteral("TlLoad3"),
        QStringLiteral("ColorListBox1"), QStringLiteral("ColorListBox2"),
        QStringLiteral("RockAsMountain"), QStringLiteral("VyberMapy"), QStringLiteral("Edit2") };
    QStringList visited;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        // Each press goes to the widget that holds the focus then, as a keyboard would.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *focus = QApplication::focusWidget();
        // The editable combo box passes the focus to its line edit.
        visited << (qobject_cast<QComboBox *>(focus->parentWidget()) ? focus->parentWidget()
                                                                     : focus)
                       ->objectName();
    }
    QCOMPARE(visited, expected);
}

void TestMainWindow::groupFramesLeaveTheColourLabelsClear_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("label");
    QTest::newRow("unmatched") << QStringLiteral("GroupBox1") << QStringLiteral("Label7");
    QTest::newRow("critical") << QStringLiteral("GroupBox2") << QStringLiteral("Label8");
}

void TestMainWindow::groupFramesLeaveTheColourLabelsClear()
{
    QFETCH(QString, box);
    QFETCH(QString, label);
    auto *group = m_window->findChild<QGroupBox *>(box);
    const QRect place = m_window->findChild<QLabel *>(label)->geometry();
    // The box drawn alone, frame and title, without the controls inside it.
    QImage drawn(group->size(), QImage::Format_RGB32);
    group->render(&drawn, QPoint(), QRegion(), QWidget::DrawWindowBackground);

    // The label's top-left pixel stands for the background; any other colour in the label's
    // rectangle means the frame or title crosses it.
    const QRgb background = drawn.pixel(place.topLeft());
    for (int y = place.top(); y <= place.bottom(); ++y)
        for (int x = place.left(); x <= place.right(); ++x)
            QVERIFY2(drawn.pixel(x, y) == background,
                qPrintable(QStringLiteral("frame at %1,%2").arg(x).arg(y)));
}

void TestMainWindow::colourListsKeepExactlyOneEntry()
{
    ColorListBox *colours = controls(*m_window).ColorListBox1;
    // Twenty colours, with Black first and selected, whose value is 0.
    QCOMPARE(colours->count(), 20);
    QCOMPARE(colours->selectedColour(), 0);

    // This rectangle is taken only for its height; the click uses the rectangle after scrolling.
    const QRect skyBlue = colours->visualItemRect(colours->item(17));
    // The entry may lie below the visible rows, so it is scrolled into view before its centre is
    // clicked.
    colours->scrollToItem(colours->item(17));
    QTest::mouseClick(colours->viewport(), Qt::LeftButton, {},
        colours->visualItemRect(colours->item(17)).center());
    QCOMPARE(colours->selectedName(), QStringLiteral("Sky Blue"));
    // The value packs red, green and blue as R + 256 × G + 65536 × B: 166 + 51712 + 15728640 =
    // 15780518.
    QCOMPARE(colours->selectedColour(), 166 + 256 * 202 + 65536 * 240);
    QCOMPARE(skyBlue.height(), ColorListBox::EntryHeight);

    // A Control-click on the selected entry would clear it in a multi-selection list; here one
    // entry stays selected.
    QTest::mouseClick(colours->viewport(), Qt::LeftButton, Qt::ControlModifier,
        colours->visualItemRect(colours->item(17)).center());
    QCOMPARE(colours->selectedItems().size(), 1);
    // Down moves the single selection to the next entry, so it does not grow.
    QTest::keyClick(colours, Qt::Key_Down);
    QCOMPARE(colours->selectedName(), QStringLiteral("Cream"));
    QCOMPARE(colours->selectedItems().size(), 1);
    // The critical errors colour list keeps its own selection.
    QCOMPARE(controls(*m_window).ColorListBox2->selectedName(), QStringLiteral("Black"));
}

void TestMainWindow::pathFieldsShowWhetherTheirTargetExists_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("colour");

    QTest::newRow("existing bitmap")
        << QStringLiteral("Edit1") << QStringList { QStringLiteral("map.bmp") }
        << QStringLiteral("map.bmp") << Green;
    // No file is made, so the bitmap path names nothing.
    QTest::newRow("missing bitmap") << "Edit2" << QStringList {} << "map.bmp" << Red;
    QTest::newRow("one character more")
        << QStringLiteral("Edit1") << QStringList { QStringLiteral("map.bmp") }
        << QStringLiteral("map.bmpx") << Red;
    // The text is checked as typed: a trailing space names another file.
    QTest::newRow("trailing space not trimmed")
        << QStringLiteral("Edit1") << QStringList { QStringLiteral("map.bmp") }
        << QStringLiteral("map.bmp ") << Red;
    // A bitmap field pointing at a folder is refused even though the folder exists.
    QTest::newRow("bitmap path naming a folder")
        << QStringLiteral("Edit2") << QStringList { QStringLiteral("maps/x.bmp") }
        << QStringLiteral("maps") << Red;
    // An empty text stands for the temporary folder itself in the test.
    QTest::newRow("both definition files")
        << QStringLiteral("Edit3")
        << QStringList { QStringLiteral("Altitude.xml"), QStringLiteral("Terrain.xml") }
        << QStringLiteral("") << Green;
    QTest::newRow("only Altitude.xml")
        << QStringLiteral("Edit3") << QStringList { QStringLiteral("Altitude.xml") }
        << QStringLiteral("") << Red;
    QTest::newRow("only Terrain.xml")
        << QStringLiteral("Edit3") << QStringList { QStringLiteral("Terrain.xml") }
        << QStringLiteral("") << Red;
    // Definition names are matched in any letter case.
    QTest::newRow("definition files in another letter case")
        << QStringLiteral("Edit3")
        << QStringList { QStringLiteral("altitude.xml"), QStringLiteral("TERRAIN.XML") }
        << QStringLiteral("") << Green;
    // Two files that both match Terrain.xml in some letter case leave the folder red, since either
    // could be meant.
    QTest::newRow("two names for Terrain.xml")
        << QStringLiteral("Edit3")
        << QStringList { QStringLiteral("Altitude.xml"), QStringLiteral("terrain.xml"),
               QStringLiteral("TERRAIN.XML") }
        << QStringLiteral("") << Red;
    // Folders carrying the definition names do not count as the files.
    QTest::newRow("definition names are folders")
        << QStringLiteral("Edit3")
        << QStringList { QStringLiteral("Altitude.xml/a"), QStringLiteral("Terrain.xml/a") }
        << QStringLiteral("") << Red;
}

void TestMainWindow::pathFieldsShowWhetherTheirTargetExists()
{
    QFETCH(QString, field);
    QFETCH(QStringList, files);
    QFETCH(QString, text);
    QFETCH(QColor, colour);

    QTemporaryDir dir;
    for (const QString &file : files) {
        // Nested names such as maps/x.bmp need their parent folders made first.
        QDir().mkpath(QFileInfo(dir.filePath(file)).path());
        // Opening for writing creates an empty file, which is all the path check needs.
        QFile(dir.filePath(file)).open(QIODevice::WriteOnly);
    }
    auto *edit = m_window->findChild<QLineEdit *>(field);
    edit->setText(text.isEmpty() ? dir.path() : dir.filePath(text));
    QCOMPARE(edit->palette().color(QPalette::Text), colour);
    // Green must go with Valid and red with Invalid.
    QCOMPARE(m_window->pathState(edit), colour == Green ? PathState::Valid : PathState::Invalid);
}

void TestMainWindow::definitionsFolderTooltipSaysWhyItIsRed()
{
    QTemporaryDir dir;
    // Two names that match Terrain.xml in different letter case make the folder red.
    for (const char *name : { "Altitude.xml", "terrain.xml", "TERRAIN.XML" })
        QFile(dir.filePath(QString::fromLatin1(name))).open(QIODevice::WriteOnly);

    controls(*m_window).Edit3->setText(dir.path());
    // The tooltip names both conflicting files as the reason.
    QVERIFY2(controls(*m_window).Edit3->toolTip().contains(
                 QStringLiteral("TERRAIN.XML and terrain.xml")),
        qPrintable(controls(*m_window).Edit3->toolTip()));

    QFile::remove(dir.filePath(QStringLiteral("TERRAIN.XML")));
    // The trailing slash changes the text, which makes the field check its folder again now that
    // one Terrain name is left.
    controls(*m_window).Edit3->setText(dir.path() + QLatin1Char('/'));
    QCOMPARE(m_window->pathState(controls(*m_window).Edit3), PathState::Valid);
    // A valid folder has no tooltip.
    QCOMPARE(controls(*m_window).Edit3->toolTip(), QString());
}

void TestMainWindow::pathStateChangesOnlyWithTheText()
{
    QTemporaryDir dir;
    const QString bitmap = dir.filePath(QStringLiteral("map.bmp"));
    QFile(bitmap).open(QIODevice::WriteOnly);
    controls(*m_window).Edit1->setFocus();
    controls(*m_window).Edit1->selectAll();
    // The typed text replaces the selected start text, as a person would type over it.
    QTest::keyClicks(controls(*m_window).Edit1, bitmap);
    QCOMPARE(m_window->pathState(controls(*m_window).Edit1), PathState::Valid);

    QFile::remove(bitmap);
    // Removing the file does not change the state, which follows only edits of the text.
    QCOMPARE(m_window->pathState(controls(*m_window).Edit1), PathState::Valid);
    // Backspace leaves the path ending in map.bm, which does not exist.
    QTest::keyClick(controls(*m_window).Edit1, Qt::Key_Backspace);
    QCOMPARE(m_window->pathState(controls(*m_window).Edit1), PathState::Invalid);
}

void TestMainWindow::browseButtonsFillTheFields()
{
    QTemporaryDir dir;
    const QString bitmap = dir.filePath(QStringLiteral("terrain.bmp"));
    QFile(bitmap).open(QIODevice::WriteOnly);

    // The fake dialog answers the next request with this path.
    m_dialogs->nextName = bitmap;
    QTest::mouseClick(controls(*m_window).TlLoad1, Qt::LeftButton);
    QCOMPARE(controls(*m_window).Edit1->text(), bitmap);
    QCOMPARE(m_window->pathState(controls(*m_window).Edit1), PathState::Valid);

    // An empty answer stands for a cancelled dialog, which leaves the field as it was.
    m_dialogs->nextName.clear();
    QTest::mouseClick(controls(*m_window).TlLoad1, Qt::LeftButton);
    QCOMPARE(controls(*m_window).Edit1->text(), bitmap);
    QTest::mouseClick(controls(*m_window).TlLoad2, Qt::LeftButton);
    // The altitude field keeps its start text and stays Unset after a cancelled dialog.
    QCOMPARE(controls(*m_window).Edit2->text(), QStringLiteral("Path to altitude.bmp"));
    QCOMPARE(m_window->pathState(controls(*m_window).Edit2), PathState::Unset);

    QCOMPARE(m_dialogs->requests.size(), 3);
    QCOMPARE(m_dialogs->requests[0].title, QStringLiteral("Načtení obrázku TERRAIN.BMP"));
    QCOMPARE(m_dialogs->requests[0].filter, QStringLiteral("Bitmaps (*.bmp)"));
    // An unset field gives the dialog no start path; a valid one starts it at the field's own
    // path.
    QCOMPARE(m_dialogs->requests[0].start, QString());
    QCOMPARE(m_dialogs->requests[1].start, bitmap);
    QCOMPARE(m_dialogs->requests[2].title, QStringLiteral("Načtení obrázku ALTITUDE.BMP"));
    QCOMPARE(m_dialogs->requests[2].start, QString());
}

void TestMainWindow::folderDialogStartsAtTheRoot()
{
    // The fixture folder holds both definition files, so the folder field turns valid.
    m_dialogs->nextName = textFromPath(m_maps->dir());
    QTest::mouseClick(controls(*m_window).TlLoad3, Qt::LeftButton);
    QCOMPARE(controls(*m_window).Edit3->text(), textFromPath(m_maps->dir()));
    QCOMPARE(m_window->pathState(controls(*m_window).Edit3), PathState::Valid);

    m_dialogs->nextName.clear();
    QTest::mouseClick(controls(*m_window).TlLoad3, Qt::LeftButton);
    QCOMPARE(controls(*m_window).Edit3->text(), textFromPath(m_maps->dir()));
    QCOMPARE(m_dialogs->requests.size(), 2);
    // The second request starts at the file system root even though the field holds a valid
    // folder.
    QCOMPARE(m_dialogs->requests[1].start, QDir::rootPath());
}

void TestMainWindow::pickedPresetFillsTheRectangle()
{
    // Non-zero corners first, so the preset is seen to overwrite all four.
    setRectangle(
        QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"));
    QComboBox *presets = controls(*m_window).VyberMapy;
    presets->showPopup();
    QAbstractItemView *popup = presets->view();
    QTRY_VERIFY(popup->isVisible());
    // Row 3 is made current in the popup and Return picks it, as a person would.
    popup->setCurrentIndex(popup->model()->index(3, 0));
    QTest::keyClick(popup, Qt::Key_Return);

    QCOMPARE(controls(*m_window).HodnotaX1->text(), QStringLiteral("0"));
    QCOMPARE(controls(*m_window).HodnotaY1->text(), QStringLiteral("0"));
    QCOMPARE(controls(*m_window).HodnotaX2->text(), QStringLiteral("2303"));
    // The second corner is the preset's size less one: 2304 × 1600 gives 2303, 1599.
    QCOMPARE(controls(*m_window).HodnotaY2->text(), QStringLiteral("1599"));
    QCOMPARE(presets->currentText(), QStringLiteral("map2.mul - Ilshenar - 2304x1600"));

    QTest::keyClick(presets, Qt::Key_Down);
    // Down on the closed combo picks the next preset, 2560 × 2048, giving 2559, 2047.
    QCOMPARE(controls(*m_window).HodnotaX2->text(), QStringLiteral("2559"));
    QCOMPARE(controls(*m_window).HodnotaY2->text(), QStringLiteral("2047"));
}

void TestMainWindow::typedPresetTextPicksNothing()
{
    QComboBox *presets = controls(*m_window).VyberMapy;
    presets->lineEdit()->selectAll();
    QTest::keyClicks(presets->lineEdit(), QStringLiteral("map2.mul - Ilshenar - 2304x1600"));
    QTest::keyClick(presets->lineEdit(), Qt::Key_Return);
    // Moving the focus away gives the combo a chance to take the typed text; it must still pick no
    // preset and add no entry.
    controls(*m_window).Edit1->setFocus();
    QCOMPARE(presets->currentIndex(), -1);
    QCOMPARE(presets->count(), 6);
    QCOMPARE(controls(*m_window).HodnotaX2->text(), QStringLiteral("0"));
    QCOMPARE(controls(*m_window).HodnotaY2->text(), QStringLiteral("0"));
}

void TestMainWindow::autoscrollFollowsTheListEnd()
{
    ReportList &list = m_window->unmatchedReports();
    ReportListView *view = controls(*m_window).Memo;
    // Lines added between beginUpdate and endUpdate reach the view together at endUpdate.
    auto addLines = [&list](int count) {
        list.beginUpdate();
        for (int i = 0; i < count; ++i)
            list.appendText("line " + std::to_string(list.lineCount()));
        list.endUpdate();
    };

    addLines(50);
    QCOMPARE(view->rowCount(), 50);
    QCOMPARE(view->topRow(), 0);

    // Turning autoscroll on does not scroll at once; the view follows only new lines.
    QTest::mouseClick(controls(*m_window).AutoScroll, Qt::LeftButton);
    QCOMPARE(view->topRow(), 0);
    addLines(1);
    // After 51 lines the last row shows at the bottom: topRow plus visibleRows equals the row
    // count.
    QCOMPARE(view->topRow() + view->visibleRows(), 51);
    // A single append outside a batch scrolls as well.
    list.appendText("one more");
    QCOMPARE(view->topRow() + view->visibleRows(), 52);

    QTest::mouseClick(controls(*m_window).AutoScroll, Qt::LeftButton);
    // With autoscroll off again, a row scrolled to by hand stays at the top as lines are added.
    view->verticalScrollBar()->setValue(10);
    addLines(20);
    QCOMPARE(view->topRow(), 10);
    // The critical list is not scrolled along with the unmatched list.
    QCOMPARE(controls(*m_window).CritMemo->topRow(), 0);
}

void TestMainWindow::reportLinesAreSelectedAndCopied()
{
    ReportList &list = m_window->criticalReports();
    for (int i = 0; i < 5; ++i)
        list.appendText("line " + std::to_string(i));
    // The last line is UTF-8 text, shown and copied as "čára".
    list.appendText("\xc4\x8d\xc3\xa1ra");
    ReportListView *view = controls(*m_window).CritMemo;
    auto rowCentre
        = [view](int row) { return QPoint(20, row * view->rowHeight() + view->rowHeight() / 2); };

    // Click row 1, Shift-click row 3, Control-click row 2 off, Control-click row 5 on: rows 1, 3
    // and 5 are copied, joined by line breaks with none after the last.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rowCentre(1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier, rowCentre(3));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, rowCentre(2));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, rowCentre(5));
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("line 1\nline 3\nčára"));

    // Home then Shift+Down selects rows 0 and 1, replacing the earlier selection.
    QTest::keyClick(view, Qt::Key_Home);
    QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("line 0\nline 1"));

    // Clearing the list empties the view and leaves nothing selected.
    list.clear();
    QCOMPARE(view->rowCount(), 0);
    QVERIFY(view->selectedText().isEmpty());
}

void TestMainWindow::hugeSelectionIsNotCopied()
{
    ReportList &list = m_window->unmatchedReports();
    list.beginUpdate();
    // One line more than MaxCopiedLines, since the loop runs through i equal to the limit.
    for (int i = 0; i <= ReportListView::MaxCopiedLines; ++i)
        list.appendText("line");
    list.endUpdate();
    QApplication::clipboard()->setText(QStringLiteral("before"));

    QTest::keyClick(controls(*m_window).Memo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(controls(*m_window).Memo, Qt::Key_C, Qt::ControlModifier);
    // The clipboard keeps its earlier text, so a refused copy does not empty it.
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
    QCOMPARE(m_dialogs->messages.size(), 1);
    // The count is formatted in the session's locale; 1000001 must equal MaxCopiedLines plus one
    // for the lines added here.
    QVERIFY(m_dialogs->messages[0].startsWith(
        QStringLiteral("Too many lines selected to copy (%1)").arg(QLocale().toString(1000001))));
}

void TestMainWindow::longLinesAreLaidOutOnlyWhereTheyShow()
{
    const QFontMetrics metrics = controls(*m_window).CritMemo->fontMetrics();
    const QString line(200000, QLatin1Char('W'));
    const int glyph = metrics.horizontalAdvance(QLatin1Char('W'));
    // The part may hold the glyphs that fill 400 pixels plus 128 more, so a 200000-glyph line is
    // never laid out whole.
    const qsizetype bound = 400 / glyph + 2 * 64;

    // A start below zero is clipped to the line's start, where the part begins at x 0 and still
    // covers the 400 pixels.
    const VisibleLinePart start = visibleLinePart(line, metrics, -2, 400);
    QCOMPARE(start.x, 0);
    QVERIFY(start.text.size() <= bound);
    QVERIFY(metrics.horizontalAdvance(start.text) >= 400);

    // Scrolled far in, the part starts at or left of the view's left edge and reaches its right
    // edge.
    const VisibleLinePart scrolled = visibleLinePart(line, metrics, 50000, 50400);
    QVERIFY(scrolled.x <= 50000);
    QVERIFY(scrolled.x + metrics.horizontalAdvance(scrolled.text) >= 50400);
    QVERIFY(scrolled.text.size() <= bound);

    QString faces;
    for (int i = 0; i < 1000; ++i)
        faces += QString::fromUtf8("x\xF0\x9F\x98\x80");
    const VisibleLinePart pairs = visibleLinePart(faces, metrics, 3000, 3400);
    QVERIFY(!pairs.text.isEmpty());
    // The part neither starts on a low surrogate nor ends on a high one, so no pair is split.
    QVERIFY(!pairs.text.front().isLowSurrogate());
    QVERIFY(!pairs.text.back().isHighSurrogate());

    // A line of a megabyte is drawn as well: its start shows in the first row.
    m_window->criticalReports().appendText(std::string(1 << 20, 'W'));
    ReportListView *view = controls(*m_window).CritMemo;
    const QImage shot = view->viewport()->grab().toImage();
    const QColor base = view->viewport()->palette().color(QPalette::Base);
    bool inked = false;
    // Any pixel in the first row that differs from the base colour shows the line was drawn.
    for (int x = 0; x < shot.width() && !inked; ++x) {
        for (int y = 0; y < view->rowHeight() && !inked; ++y)
            inked = shot.pixelColor(x, y) != base;
    }
    QVERIFY(inked);
}

void TestMainWindow::namesShowInTheirDeclaredCodePage()
{
    pointAtMaps(2, 2);
    // windows-1250 bytes, and a line break the report lines must not carry.
    m_maps->writeFile("Altitude.xml",
        "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\n<Altitudes>\n"
            + MapFixture::altitudeElement("Sk\xE1la&#10;", test::AltitudeLand) + "</Altitudes>\n");
    controls(*m_window).CheckGroups->setChecked(true);
    clickCheck();

    // Two lines before the reports, as in the other runs, and four report lines.
    QCOMPARE(m_window->unmatchedReports().lineCount(), 2 + 4);
    // The report line holds the name lower-cased, still in the declared code page's bytes, with
    // the break now a space before the closing parenthesis.
    QVERIFY(m_window->unmatchedReports().line(2).ends_with("sk\xE1la )"));
    ReportListView *view = controls(*m_window).Memo;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(20, 2 * view->rowHeight() + 2));
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    // The copied text decodes the code page, so the name reads as "skála".
    QVERIFY2(QApplication::clipboard()->text().endsWith(u"skála )"_qs),
        qPrintable(QApplication::clipboard()->text()));

    const std::vector<SummaryRow> rows = m_window->runSummary()->rows();
    QCOMPARE(rows.size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(rows[0].altitudeType), u"skála "_qs);
    PixelProbe probe;
    // The probe describes pixel 1,1 from the run's summary, ending in the same decoded name.
    const QString tooltip = QString::fromStdString(probe.describe(m_window->runSummary(), 1, 1));
    QVERIFY2(tooltip.endsWith(u" skála "_qs), qPrintable(tooltip));
}

void TestMainWindow::runDrivesTheControls()
{
    MapPixels altitude(4, 3, test::AltitudeLand);
    // One altitude pixel, at 2,1, has no defined colour, giving one critical line.
    altitude.at(2, 1) = test::Undefined;
    pointAtMaps(4, 3);
    m_maps->writeAltitude(altitude);
    controls(*m_window).CheckGroups->setChecked(true);

    QString duringScan;
    QString percentDuringScan;
    // Runs inside the scan, before the first row is done, so the progress text still reads 0%.
    duringFirstRow([&] {
        duringScan = commandStates(*m_window);
        percentDuringScan = controls(*m_window).TextProcenta->text();
    });
    clickCheck();

    QCOMPARE(duringScan,
        QStringLiteral("hidden, shown, shown disabled, shown disabled, shown disabled"));
    QCOMPARE(percentDuringScan, QStringLiteral("0%"));
    // After a run with a fault all five commands are shown and enabled.
    QCOMPARE(commandStates(*m_window), QStringLiteral("shown, hidden, shown, shown, shown"));
    QVERIFY(controls(*m_window).TlStorno->isEnabled());
    QVERIFY(m_dialogs->messages.isEmpty() && m_dialogs->errors.isEmpty());
    // The percentage text is cleared when the run ends, while the progress bar stays at 100.
    QCOMPARE(controls(*m_window).TextProcenta->text(), QString());
    QCOMPARE(controls(*m_window).PBar->value(), 100);
    // The first two lines are skipped; the question marks are escaped so they are not read as a
    // trigraph.
    QCOMPARE(lines(m_window->criticalReports()).mid(2),
        QStringList { QStringLiteral("2, 1 - (0,200,0 land) - (255,0,0 ?\?\?)") });
    // Three rows: the two lines before the reports and the one report.
    QCOMPARE(controls(*m_window).CritMemo->rowCount(), 3);
    QCOMPARE(m_window->errorPoints()->count(), 1);
    // The error point's text starts with its x and y, 2 and 1.
    QCOMPARE(QString::fromStdString(m_window->errorPoints()->text(0)), QStringLiteral("2,1,2"));

    // A clean second run leaves "Show errors" disabled.
    m_maps->writeCleanMaps(4, 3);
    clickCheck();
    QCOMPARE(
        commandStates(*m_window), QStringLiteral("shown, hidden, shown, shown, shown disabled"));
    // Only the two lines before the reports remain, since the clean run replaced the earlier
    // results.
    QCOMPARE(m_window->criticalReports().lineCount(), 2);
}

void TestMainWindow::cancelStopsAfterTheCurrentRow()
{
    pointAtMaps(3, 10);
    // Every pixel is faulty, so each row of three pixels adds three critical lines.
    m_maps->writeAltitude(MapPixels(3, 10, test::Undefined));
    QString afterCancel;
    duringFirstRow([&] {
        // The first click asks to cancel; the second comes while Cancel is disabled and must
        // change nothing.
        QTest::mouseClick(controls(*m_window).TlStorno, Qt::LeftButton);
        afterCancel = commandStates(*m_window);
        QTest::mouseClick(controls(*m_window).TlStorno, Qt::LeftButton);
    });
    clickCheck();

    QCOMPARE(afterCancel,
        QStringLiteral("hidden, shown disabled, shown disabled, shown disabled, shown disabled"));
    // The row in progress is finished before the run stops: 2 + 3 lines, one row of 3 pixels.
    QCOMPARE(m_window->criticalReports().lineCount(), 2 + 3);
    QCOMPARE(m_window->errorPoints()->count(), 3);
    // A cancelled run leaves the progress bar at 0 rather than 100.
    QCOMPARE(controls(*m_window).PBar->value(), 0);
    QCOMPARE(commandStates(*m_window), QStringLiteral("shown, hidden, shown, shown, shown"));
    QVERIFY(controls(*m_window).TlStorno->isEnabled());
    // The cancel request is cleared when the run ends, so the next run is not cancelled at once.
    QVERIFY(!m_window->cancelRequested());
}

void TestMainWindow::cancelActsWithinALongRow()
{
    pointAtMaps(2, 2);
    // Three million pixels a row, all outside the bitmap.
    controls(*m_window).HodnotaX1->setText(QStringLiteral("-3000000"));
    duringFirstRow([&] { QTest::mouseClick(controls(*m_window).TlStorno, Qt::LeftButton); });
    clickCheck();

    // The run first passes through the event loop after PixelsBetweenEvents pixels, where the
    // cancel is seen, so only that many points are reported, well short of the row's end.
    QCOMPARE(m_window->criticalReports().lineCount(), 2 + CheckRun::PixelsBetweenEvents);
    QCOMPARE(m_window->errorPoints()->count(), CheckRun::PixelsBetweenEvents);
    QVERIFY(!m_window->cancelRequested());
}

void TestMainWindow::validationRefusesWithItsMessage_data()
{
    QTest::addColumn<Spoil>("spoil");
    QTest::addColumn<QString>("message");

    QTest::newRow("terrain bitmap missing") << Spoil([](TForm1 &window, MapFixture &) {
        // One more character makes the path name a missing file.
        controls(window).Edit1->setText(controls(window).Edit1->text() + QLatin1Char('x'));
    }) << "Please set right paths to BMP files!";
    QTest::newRow("altitude bitmap missing") << Spoil([](TForm1 &window, MapFixture &) {
        controls(window).Edit2->setText(controls(window).Edit2->text() + QLatin1Char('x'));
    }) << "Please set right paths to BMP files!";
    QTest::newRow("definitions folder without Terrain.xml") << Spoil(
        [](TForm1 &window, MapFixture &maps) {
            QFile::remove(textFromPath(maps.dir()) + QStringLiteral("/Terrain.xml"));
            // The trailing slash changes the text, which makes the field check the folder again
            // after the file is gone.
            controls(window).Edit3->setText(textFromPath(maps.dir()) + QLatin1Char('/'));
        }) << "Please set right path to XML files!";
    QTest::newRow("heights differ") << Spoil([](TForm1 &, MapFixture &maps) {
        // The altitude bitmap becomes 4 × 4 while terrain stays 4 × 3.
        maps.writeAltitude(MapPixels(4, 4, test::AltitudeLand));
    }) << "Both bitmaps must have same size!";
    QTest::newRow("X2 at the width") << Spoil([](TForm1 &window, MapFixture &) {
        // X2 equal to the width 4 is refused; the last column is 3.
        controls(window).HodnotaX2->setText(QStringLiteral("4"));
    }) << "One or both X coordinates is higher than Bitmap size!";
    QTest::newRow("Y2 at the height") << Spoil([](TForm1 &window, MapFixture &) {
        controls(window).HodnotaY2->setText(QStringLiteral("3"));
    }) << "One or both Y coordinates is higher than Bitmap size!";
    QTest::newRow("rectangle larger than any bitmap")
        << Spoil([](TForm1 &window, MapFixture &) {
               // From -2147483648 to 3 the rectangle is 3 + 2147483648 + 1 = 2147483652 pixels
               // wide and 3 high, above the limit the message names.
               controls(window).HodnotaX1->setText(QStringLiteral("-2147483648"));
           })
        << "The rectangle -2147483648,0,3,2 (2147483652 x 3 pixels) is larger than any bitmap "
           "(at most 268435456 pixels)! Please check the coordinates.";
    QTest::newRow("X2 zero") << Spoil([](TForm1 &window, MapFixture &) {
        // X2 of zero is refused by a check of its own.
        controls(window).HodnotaX2->setText(QStringLiteral("0"));
    }) << "X2 and Y2 cannot be 0!";
}

void TestMainWindow::validationRefusesWithItsMessage()
{
    QFETCH(Spoil, spoil);
    QFETCH(QString, message);

    QString atTheMessage;
    // onBox runs while the box is up, so the states at that moment are recorded.
    m_dialogs->onBox = [&] { atTheMessage = commandStates(*m_window); };
    checkSpoiled(spoil);

    QCOMPARE(m_dialogs->messages, QStringList { message });
    // At the box the window is already in its run state: Check hidden, Cancel shown, the rest
    // disabled.
    QCOMPARE(atTheMessage,
        QStringLiteral("hidden, shown, shown disabled, shown disabled, shown disabled"));
    // After the refusal the window returns to its state before any run.
    QCOMPARE(commandStates(*m_window),
        QStringLiteral("shown, hidden, shown, shown disabled, shown disabled"));
    // No earlier run ran in this window and the refused one wrote nothing, so the critical list is
    // empty.
    QCOMPARE(m_window->criticalReports().lineCount(), 0);
}

void TestMainWindow::coreMessagesAreCzechInACzechSession_data()
{
    QTest::addColumn<Spoil>("spoil");
    QTest::addColumn<QString>("shown");

    QTest::newRow("refused input") << Spoil([](TForm1 &window, MapFixture &) {
        controls(window).Edit1->setText(controls(window).Edit1->text() + QLatin1Char('x'));
    }) << "message: Zadejte správné cesty k souborům BMP!";
    QTest::newRow("no bitmap, with its reason")
        << Spoil([](TForm1 &, MapFixture &maps) { maps.writeFile("terrain.bmp", "no bitmap"); })
        << "error: Nelze načíst %1/terrain.bmp: nejde o soubor BMP";
    QTest::newRow("missing definitions file, in the folder's tooltip")
        << Spoil([](TForm1 &window, MapFixture &maps) {
               QFile::remove(textFromPath(maps.dir()) + QStringLiteral("/Terrain.xml"));
               controls(window).Edit3->setText(textFromPath(maps.dir()) + QLatin1Char('/'));
           })
        << "tooltip: %1//Terrain.xml: takový soubor neexistuje, ani s jinou velikostí písmen\n"
           "message: Zadejte správnou cestu k souborům XML!";
    QTest::newRow("corner that is no number") << Spoil([](TForm1 &window, MapFixture &) {
        controls(window).HodnotaX1->setText(QStringLiteral("12a"));
    }) << "error: „12a“ není platné celé číslo";
}

// The core's messages reach the boxes and the tooltip translated, their reasons too.
void TestMainWindow::coreMessagesAreCzechInACzechSession()
{
    QFETCH(Spoil, spoil);
    QFETCH(QString, shown);
    const test::SessionLanguage czech(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    // Without an installed translation the comparison would be made against English text, so the
    // test stops here instead.
    QVERIFY(czech.installedAny());

    checkSpoiled(spoil);

    QStringList seen;
    // Tooltip first, then messages, then errors, one per line, so the expectation fixes both
    // content and order.
    if (const QString tip = controls(*m_window).Edit3->toolTip(); !tip.isEmpty())
        seen << QStringLiteral("tooltip: ") + tip;
    for (const QString &message : std::as_const(m_dialogs->messages))
        seen << QStringLiteral("message: ") + message;
    for (const QString &error : std::as_const(m_dialogs->errors))
        seen << QStringLiteral("error: ") + error;
    QCOMPARE(seen.join(QLatin1Char('\n')),
        shown.replace(QStringLiteral("%1"), textFromPath(m_maps->dir())));
}

void TestMainWindow::failedValidationKeepsTheLastResults()
{
    pointAtMaps(4, 3);
    // All twelve pixels of the 4 × 3 map are faulty.
    m_maps->writeAltitude(MapPixels(4, 3, test::Undefined));
    clickCheck();
    QCOMPARE(m_window->errorPoints()->count(), 12);

    // Y2 equal to the height 3 is refused.
    controls(*m_window).HodnotaY2->setText(QStringLiteral("3"));
    clickCheck();
    QCOMPARE(m_dialogs->messages,
        QStringList { QStringLiteral("One or both Y coordinates is higher than Bitmap size!") });
    // The refused run keeps the first run's twelve reports, points and full progress bar.
    QCOMPARE(m_window->criticalReports().lineCount(), 2 + 12);
    QCOMPARE(m_window->errorPoints()->count(), 12);
    QCOMPARE(controls(*m_window).PBar->value(), 100);
    // "Save log" is disabled after the refusal while "Show errors" stays enabled for the points
    // that remain.
    QCOMPARE(
        commandStates(*m_window), QStringLiteral("shown, hidden, shown, shown disabled, shown"));
}

void TestMainWindow::stoppingErrorLeavesTheWindowUsable_data()
{
    QTest::addColumn<Spoil>("spoil");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("commandsAtTheError");
    QTest::addColumn<QString>("commandsAfter");

    // Stopped before the results are replaced, the last run's results and "Show errors" stand
    // and "Save log" waits for a finished run; stopped during the scan, the run ends as usual.
    const QString scanning = QStringLiteral("hidden, shown, shown disabled, shown disabled, ");
    const QString lastResultsStand = QStringLiteral("shown, hidden, shown, shown disabled, shown");
    // A corner that is no number stops the run before the results are replaced.
    QTest::newRow("coordinate not a number") << Spoil([](TForm1 &window, MapFixture &) {
        controls(window).HodnotaX1->setText(QStringLiteral("abc"));
    }) << "'abc' is not a valid integer value"
                                             << scanning + QStringLiteral("shown")
                                             << lastResultsStand;
    QTest::newRow("Y2 set to 0 during the scan") << Spoil([](TForm1 &window, MapFixture &) {
        // The timer fires inside the run, once the scan has started, so the zero height is read
        // mid-run and divides by zero after the results were replaced.
        QTimer::singleShot(
            0, &window, [&window] { controls(window).HodnotaY2->setText(QStringLiteral("0")); });
    }) << QStringLiteral("Division by zero") << scanning + QStringLiteral("shown disabled")
                                                 << "shown, hidden, shown, shown, shown";
    QTest::newRow("definitions not XML") << Spoil([](TForm1 &, MapFixture &maps) {
        // A definitions file cut off mid-element is no XML, and the error names the file.
        maps.writeFile("Terrain.xml", "<Terrains><Terrain");
    }) << QStringLiteral("Terrain.xml") << scanning + QStringLiteral("shown")
                                         << lastResultsStand;
}

void TestMainWindow::stoppingErrorLeavesTheWindowUsable()
{
    QFETCH(Spoil, spoil);
    QFETCH(QString, error);
    QFETCH(QString, commandsAtTheError);
    QFETCH(QString, commandsAfter);

    // A first run leaves a point in row 0, which the stopped scan reaches too.
    pointAtMaps(4, 3);
    MapPixels altitude(4, 3, test::AltitudeLand);
    // The point at 2,0 lies in row 0, which a scan stopped in row 0 reports as well, so one point
    // stands either way.
    altitude.at(2, 0) = test::Undefined;
    m_maps->writeAltitude(altitude);
    clickCheck();
    QCOMPARE(commandStates(*m_window), QStringLiteral("shown, hidden, shown, shown, shown"));

    spoil(*m_window, *m_maps);
    QString atTheError;
    // The states are recorded while the error box is up.
    m_dialogs->onBox = [&] { atTheError = commandStates(*m_window); };
    clickCheck();
    // Cleared so later boxes in this test do not overwrite the recorded states.
    m_dialogs->onBox = nullptr;
    QCOMPARE(m_dialogs->errors.size(), 1);
    QVERIFY2(m_dialogs->errors[0].contains(error), qPrintable(m_dialogs->errors[0]));
    QCOMPARE(atTheError, commandsAtTheError);
    QCOMPARE(commandStates(*m_window), commandsAfter);
    QCOMPARE(m_window->errorPoints()->count(), 1);
    QVERIFY(controls(*m_window).TlZkontrolovat->isVisible());
    QVERIFY(!controls(*m_window).TlStorno->isVisible());
    QVERIFY(controls(*m_window).CheckGroups->isEnabled());
    QVERIFY(!m_window->cancelRequested());
    // No busy cursor may be left behind after the error.
    QVERIFY(!QApplication::overrideCursor());

    // A second folder of clean maps, so the next run cannot meet the spoiled input.
    MapFixture fresh;
    fresh.writeCleanMaps(4, 3);
    pointAt(textFromPath(fresh.dir()), 4, 3);
    clickCheck();
    // The clean run adds no error box, showing the window works after the stopped run.
    QCOMPARE(m_dialogs->errors.size(), 1);
    QCOMPARE(controls(*m_window).PBar->value(), 100);
    QCOMPARE(
        commandStates(*m_window), QStringLiteral("shown, hidden, shown, shown, shown disabled"));
}

void TestMainWindow::closingDuringARunEndsCleanly()
{
    pointAtMaps(3, 50);
    m_maps->writeAltitude(MapPixels(3, 50, test::Undefined));
    // A second top-level window, which closing the main window during a run is expected to close
    // too.
    QWidget otherWindow;
    otherWindow.show();
    QSignalSpy closed(m_window.get(), &TForm1::closed);
    // The close comes inside the run, while the first row is checked.
    duringFirstRow([&] { m_window->close(); });
    clickCheck();

    QCOMPARE(closed.size(), 1);
    QVERIFY(!m_window->isVisible());
    QVERIFY(!otherWindow.isVisible());
    // After closing, the error point list is gone.
    QCOMPARE(m_window->errorPoints(), nullptr);
    // The row in progress was finished: 2 + 3 lines for one row of three pixels.
    QCOMPARE(m_window->criticalReports().lineCount(), 2 + 3);
    QVERIFY(!m_window->isRunning());
    QVERIFY(m_dialogs->errors.isEmpty());
}

// X1 typed one key at a time, each text a number, while the run passes through the event
// loop: -21474 is the last text whose rows of 4096 stay within the largest bitmap's pixels.
void TestMainWindow::cornerTypedDuringARunStaysWithinTheLimits()
{
    pointAtMaps(2, 4096);
    QLineEdit *x1 = controls(*m_window).HodnotaX1;
    // Home and a minus sign turn the start text "0" into "-0", then each digit is added at the
    // end, up to "-02147483640"; every step is a valid number.
    QList<std::function<void()>> keystrokes { [x1] {
        QTest::keyClick(x1, Qt::Key_Home);
        QTest::keyClick(x1, '-');
    } };
    for (const char digit : QByteArray("2147483640"))
        keystrokes << [x1, digit] {
            QTest::keyClick(x1, Qt::Key_End);
            QTest::keyClick(x1, digit);
        };
    QTimer typist;
    QStringList typed;
    // A zero-interval timer types one keystroke per pass through the event loop, then clicks
    // Cancel once all are typed.
    connect(&typist, &QTimer::timeout, this, [&] {
        if (keystrokes.isEmpty()) {
            typist.stop();
            QTest::mouseClick(controls(*m_window).TlStorno, Qt::LeftButton);
            return;
        }
        keystrokes.takeFirst()();
        typed << x1->text();
    });
    // Typing starts only once the run is under way.
    duringFirstRow([&] { typist.start(0); });
    clickCheck();

    QCOMPARE(typed.last(), QStringLiteral("-02147483640"));
    QVERIFY(m_dialogs->errors.isEmpty());
    QVERIFY(m_dialogs->messages.isEmpty());
    std::int32_t leftmost = 0;
    for (qsizetype i = 0; i < m_window->errorPoints()->count(); ++i)
        leftmost = std::min(leftmost, m_window->errorPoints()->at(i).x);
    // With X2 at 1, X1 = -21474 gives rows of 21476 pixels and 21476 × 4096 = 87965696 pixels,
    // within the limit; -214748 would give 879616000, above it, so larger values are left out
    // without any box.
    QCOMPARE(leftmost, -21474);
    QCOMPARE(commandStates(*m_window), QStringLiteral("shown, hidden, shown, shown, shown"));
}

// A path field turns green when its file exists; a named pipe put at the name later must
// neither freeze the window in the opening nor be read as a bitmap.
void TestMainWindow::namedPipeInPlaceOfABitmapIsRefused()
{
    pointAtMaps(4, 3);
    // The path field already turned green for the real file before the pipe took its name.
    QVERIFY(test::replaceByNamedPipe(m_maps->terrainPath()));
    clickCheck();

    QCOMPARE(m_dialogs->errors,
        QStringList { QStringLiteral("Cannot load %1: not a regular file (a named pipe)")
                          .arg(textFromPath(m_maps->terrainPath())) });
    QVERIFY(controls(*m_window).TlZkontrolovat->isVisible());
    // The pipe is removed and the maps rewritten; the next run succeeds without a new error.
    QVERIFY(QFile::remove(textFromPath(m_maps->terrainPath())));
    m_maps->writeCleanMaps(4, 3);
    clickCheck();
    QCOMPARE(m_dialogs->errors.size(), 1);
    QCOMPARE(controls(*m_window).PBar->value(), 100);
}

void TestMainWindow::exampleRunMatchesTheHeadlessLogs_data()
{
    QTest::addColumn<bool>("checkGroups");
    QTest::addColumn<bool>("rockAsMountain");

    QTest::newRow("critical only") << false << false;
    QTest::newRow("unmatched groups") << true << false;
    QTest::newRow("rock as mountain") << true << true;
}

void TestMainWindow::exampleRunMatchesTheHeadlessLogs()
{
    QFETCH(bool, checkGroups);
    QFETCH(bool, rockAsMountain);

    // Both paths come from build definitions; without the example maps or the headless checker the
    // test is skipped.
    const QString examples = QStringLiteral(MAPVET_EXAMPLES_DIR);
    const QString checker = QStringLiteral(MAPVET_BINARY_DIR "/mapvet-check");
    if (!QFileInfo::exists(examples + QStringLiteral("/terrain.bmp"))
        || !QFileInfo(checker).isExecutable())
        QSKIP("the example maps or the headless checker are not there");

    // The example maps are 320 × 240, so the rectangle covers them whole.
    pointAt(examples, 320, 240);
    controls(*m_window).CheckGroups->setChecked(checkGroups);
    controls(*m_window).RockAsMountain->setChecked(rockAsMountain);
    clickCheck();
    QVERIFY(m_dialogs->messages.isEmpty() && m_dialogs->errors.isEmpty());

    QTemporaryDir out;
    QStringList arguments { QStringLiteral("--terrain"), examples + QStringLiteral("/terrain.bmp"),
        QStringLiteral("--altitude"), examples + QStringLiteral("/altitude.bmp"),
        QStringLiteral("--definitions"), examples, QStringLiteral("--out"), out.path() };
    if (checkGroups)
        arguments << QStringLiteral("--check-groups");
    if (rockAsMountain)
        arguments << QStringLiteral("--rock-as-mountain");
    QProcess process;
    process.start(checker, arguments);
    QVERIFY(process.waitForFinished(60000));
    // The headless checker is expected to exit with code 1 on the example maps.
    QCOMPARE(process.exitCode(), 1);

    // The window's lists must match the checker's logs byte for byte, CR LF included.
    QCOMPARE(logBytes(m_window->criticalReports()),
        fileBytes(out.filePath(QStringLiteral("critical_log.txt"))));
    QCOMPARE(logBytes(m_window->unmatchedReports()),
        fileBytes(out.filePath(QStringLiteral("unmatched_log.txt"))));
    // More than two lines means the example run reported faults, so the comparison covers real
    // reports.
    QVERIFY(m_window->criticalReports().lineCount() > 2);
}

// Builds the test's main; the moc include provides the meta-object code for the slots declared in
// this file.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"

void TestMainWindow::saveTerrain(bool byRename)
{
    const QString path = textFromPath(m_maps->dir()) + QStringLiteral("/terrain.bmp");
    // The current bytes are written back, so the content stays the same and only the save itself
    // is seen.
    const QByteArray bytes = fileBytes(path);
    // A save by rename writes a new file beside the bitmap and renames it over, replacing the
    // watched file with another.
    const QString target = byRename ? path + QStringLiteral(".new") : path;
    QFile file(target);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The whole content must be written, or the rename would put a shorter file in place.
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();
    // std::rename replaces the existing bitmap in one step; it returns 0 on success.
    if (byRename)
        QCOMPARE(
            std::rename(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()),
            0);
}

bool TestMainWindow::recheckMayCome() const
{
    // Pending file system events are delivered first, so a save just made is seen before the state
    // is read.
    QCoreApplication::processEvents();
    // Both helpers are found by object name, "InputsWatcher" and "RecheckRetry".
    return test::child<SettledFileWatcher>(*m_window, "InputsWatcher")->isSettling()
        || test::child<QTimer>(*m_window, "RecheckRetry")->isActive();
}

void TestMainWindow::recheckFollowsEachSettledSave_data()
{
    QTest::addColumn<bool>("byRename");
    QTest::addRow("written in place") << false;
    QTest::addRow("renamed over the file") << true;
}

// Each save gives exactly one run; the second save shows the file is still watched after it.
void TestMainWindow::recheckFollowsEachSettledSave()
{
    QFETCH(bool, byRename);
    pointAtMaps(4, 3);
    controls(*m_window).RecheckOnSave->setChecked(true);
    // Files written a moment before may share their time stamp with the save that follows.
    QTest::qWait(100);
    for (int save = 1; save <= 2; ++save) {
        const int before = m_window->runNumber();
        saveTerrain(byRename);
        // One save must start exactly one run within five seconds.
        QTRY_COMPARE_WITH_TIMEOUT(m_window->runNumber(), before + 1, 5000);
        // After nothing more can come, the count is checked again, so a second run from the same
        // save would fail.
        QTRY_VERIFY(!recheckMayCome());
        QCOMPARE(m_window->runNumber(), before + 1);
    }
    controls(*m_window).RecheckOnSave->setChecked(false);
    // With re-check turned off a save starts no run; the count stays at the two runs the saves
    // started.
    saveTerrain(byRename);
    QTRY_VERIFY(!recheckMayCome());
    QCOMPARE(m_window->runNumber(), 2);
}

void TestMainWindow::recheckWaitsForTheRunAndThePrompt_data()
{
    QTest::addColumn<bool>("duringRun");
    QTest::addRow("during a run") << true;
    QTest::addRow("during a prompt") << false;
}

void TestMainWindow::recheckWaitsForTheRunAndThePrompt()
{
    QFETCH(bool, duringRun);
    pointAtMaps(4, 3);
    controls(*m_window).RecheckOnSave->setChecked(true);
    QSignalSpy settled(
        test::child<SettledFileWatcher>(*m_window, "InputsWatcher"), &SettledFileWatcher::settled);
    // Stays -1 when the save does not settle within five seconds.
    int runsSeenInside = -1;
    const auto saveAndWait = [&] {
        saveTerrain(false);
        // Waiting spins a nested event loop inside the run or the prompt, so the settled signal is
        // delivered there.
        if (settled.wait(5000))
            runsSeenInside = m_window->runNumber();
    };
    if (duringRun) {
        duringFirstRow(saveAndWait);
        clickCheck();
        // Inside the run the count is still 1: the settled save did not start a run of its own.
        QCOMPARE(runsSeenInside, 1);
    } else {
        QMessageBox prompt(QMessageBox::Question, QStringLiteral("Prompt"),
            QStringLiteral("Waiting"), QMessageBox::Ok, m_window.get());
        QTimer::singleShot(0, &prompt, [&] {
            saveAndWait();
            prompt.accept();
        });
        // The prompt's event loop runs the timer, which saves, waits for the settled signal and
        // closes the prompt.
        prompt.exec();
        // No run had started when the save settled during the prompt.
        QCOMPARE(runsSeenInside, 0);
    }
    // Exactly one run must follow once the run or the prompt is over.
    const int afterwards = runsSeenInside + 1;
    QTRY_COMPARE_WITH_TIMEOUT(m_window->runNumber(), afterwards, 5000);
    QTRY_VERIFY(!recheckMayCome());
    QCOMPARE(m_window->runNumber(), afterwards);
    // One save settles once.
    QCOMPARE(settled.size(), 1);
}

void TestMainWindow::statusBarSaysWhatTheRunFound()
{
    pointAtMaps(4, 3);
    const QRect designed = m_window->centralWidget()->geometry();
    clickCheck();
    const QString clean = m_window->statusBar()->currentMessage();
    // 12 pixels are the 4 × 3 map; the time has two decimals and a clean run says "no faults".
    QVERIFY2(QRegularExpression(QStringLiteral("^12 pixels checked in \\d+\\.\\d\\d s: no faults$"))
                 .match(clean)
                 .hasMatch(),
        qPrintable(clean));
    MapPixels terrain(4, 3, mapvet::test::TerrainLand);
    // One undefined terrain pixel gives one critical line and no unmatched line, as the message
    // counts.
    terrain.at(1, 1) = mapvet::test::Undefined;
    m_maps->writeTerrain(terrain);
    clickCheck();
    const QString faulty = m_window->statusBar()->currentMessage();
    QVERIFY2(faulty.endsWith(QStringLiteral(": 1 critical lines, 0 unmatched lines")),
        qPrintable(faulty));
    // The status bar stands below the client area, which keeps its place and size.
    QCOMPARE(m_window->centralWidget()->geometry(), designed);
    QVERIFY(m_window->statusBar()->geometry().top() >= designed.bottom());
}

// Commands without a status tip clear a temporary message as the pointer passes over them.
void TestMainWindow::runResultStaysThroughMenus()
{
    pointAtMaps(4, 3);
    clickCheck();
    const QString result = m_window->statusBar()->currentMessage();
    QVERIFY(!result.isEmpty());
    QMenuBar *bar = m_window->menuBar();
    auto *tools = m_window->findChild<QMenu *>(QStringLiteral("ToolsMenu"));
    auto *recheck = m_window->findChild<QAction *>(QStringLiteral("RecheckOnSave"));
    // The Tools menu opens by a click on its title in the menu bar.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(tools->menuAction()).center());
    QTRY_VERIFY(tools->isVisible());
    // Hovering over the RecheckOnSave action, which carries no status tip.
    QTest::mouseMove(tools, tools->actionGeometry(recheck).center());
    QTRY_COMPARE(tools->activeAction(), recheck);
    // One Escape closes the menu, the second leaves the menu bar.
    QTest::keyClick(tools, Qt::Key_Escape);
    QTest::keyClick(bar, Qt::Key_Escape);
    QTRY_VERIFY(!tools->isVisible());

    // The run's result is still in the status bar after the hover and the menus closed.
    QCOMPARE(m_window->statusBar()->currentMessage(), result);
}
