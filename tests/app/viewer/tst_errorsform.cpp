/*
 * Drives TErrorsForm as a person would, through widgets, keys, mouse events and signals. Before
 * each test, init gives a fresh FakeErrorsSource with a 4 × 3 white terrain and a fresh
 * FakeDialogs. A test sets the source's path, colours, points, run and summary, then opens a
 * window through OpenedWindow. It waits on paintingFinished or faultMarkersReady and inspects the
 * picture, the view grab, the caption, the status texts, the cursor and the dialogs the fake
 * recorded. In FakeDialogs, nextName answers the save dialog, and requests and errors record every
 * save dialog and error box. Static members of TErrorsForm (noteNewRun, closeAll,
 * newestShowingPresentPoints) act on every open window at once.
 */
#include "FakeDialogs.h"
#include "FakeErrorsSource.h"
#include "SessionLanguage.h"
#include "TestFiles.h"
#include "ViewerFixtures.h"
#include "check/RunSummary.h"
#include "support/PathText.h"
#include "viewer/ErrorsForm.h"
#include "viewer/ImageBox.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSlider>
#include <QStatusBar>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QWindow>

#include <cmath>
#include <functional>
#include <memory>

using namespace mapvet;
using namespace mapvet::test;

namespace {

// Colour values of the source are 0x00BBGGRR, so RedValue paints qRgb(255, 0, 0) and BlueValue
// paints qRgb(0, 0, 255), as the tests check.
constexpr QRgb White = qRgb(255, 255, 255);
constexpr std::int32_t RedValue = 0x0000FF;
constexpr std::int32_t BlueValue = 0xFF0000;
constexpr std::int32_t LimeValue = 0x00FF00;
// Caption of a window before its track bar moves. A zoom adds " (N%)", and EarlierRunSuffix
// follows when the window shows an earlier run.
const QString Caption = QStringLiteral("Mapvet Checker - Errors");
/** The height of the status bar the window adds below its designed client area. */
int statusBarHeight(const QWidget *form)
{
    // The sizes in the tests are those of the client area, so this height is added when sizing the
    // whole window.
    return form->findChild<QStatusBar *>(QStringLiteral("ErrorsStatusBar"))->height();
}

/** An errors window opened on a source, with spies on its painting; deleted with the helper. */
class OpenedWindow
{
public:
    // The spies connect right after open returns and before the event loop runs again. The
    // painting waits for the event loop, so no signal can come before a spy is in place.
    explicit OpenedWindow(ErrorsSource &source, const QWidget *mainWindow = nullptr)
        : form(TErrorsForm::open(source, mainWindow))
        , finished(form.data(), &TErrorsForm::paintingFinished)
        , passes(form.data(), &TErrorsForm::paintingPass)
        , marked(form.data(), &TErrorsForm::faultMarkersReady)
    {
    }
    // If the window has already been deleted by closing, the QPointer is null and deleting null
    // does nothing.
    ~OpenedWindow() { delete form.data(); }
    OpenedWindow(const OpenedWindow &) = delete;
    OpenedWindow &operator=(const OpenedWindow &) = delete;

    // A signal that came during an earlier wait is already in the spy, so the wait is skipped
    // then. Otherwise it waits up to 30 seconds.
    bool waitPainted() { return !finished.isEmpty() || finished.wait(30000); }
    /** Waits for the painting and then for its markers, which are indexed after it. */
    bool waitMarked() { return waitPainted() && (!marked.isEmpty() || marked.wait(30000)); }
    // Keyboard shortcuts need the active window, so tests that send keys call this first.
    bool activate()
    {
        form->activateWindow();
        return QTest::qWaitForWindowActive(form);
    }
    // Widgets are found by object name; a name that is not found gives a null pointer.
    ImageBox *box() const { return form->findChild<ImageBox *>(QStringLiteral("Obrazek")); }
    QSlider *trackBar() const { return form->findChild<QSlider *>(QStringLiteral("TrackBar")); }
    QProgressBar *progress() const
    {
        return form->findChild<QProgressBar *>(QStringLiteral("Ukazatel"));
    }
    // Reads the picture held by the box, not the screen, so zoom and markers do not affect it.
    QRgb pixel(int x, int y) const { return box()->picture().image().pixel(x, y); }
    // The first argument of each paintingPass is read as the index the pass reported.
    QList<qsizetype> passIndices() const
    {
        QList<qsizetype> indices;
        for (const QList<QVariant> &pass : passes)
            indices << pass.constFirst().value<qsizetype>();
        return indices;
    }
    /** Gives the picture box the focus by a click, as a person would. */
    void clickPicture() { QTest::mouseClick(box()->viewport(), Qt::LeftButton, {}, QPoint(5, 5)); }
    // The key goes to the window handle, so it passes through Qt's shortcut handling as a real key
    // press would.
    void pressCtrlS() { QTest::keyClick(form->windowHandle(), Qt::Key_S, Qt::ControlModifier); }
    /** Runs a context menu command, as its menu item does. */
    void trigger(const char *command)
    {
        // The action is found by object name and triggered directly, without opening the menu.
        form->findChild<QAction *>(QLatin1String(command))->trigger();
    }

    // Becomes null once the window is deleted, which is how the tests notice that deletion has
    // happened.
    QPointer<TErrorsForm> form;
    QSignalSpy finished;
    QSignalSpy passes;
    QSignalSpy marked;
};

/** Counts the paint events a widget receives. */
class PaintCounter : public QObject
{
public:
    // The filter is installed on the widget and counts paint events there, for as long as this
    // object lives.
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The bool adds 1 for each Paint event and 0 for any other event.
        count += event->type() == QEvent::Paint;
        // Returning false lets every event, paints included, reach the widget as before.
        return false;
    }
};

/** Types answer into the "Go to" box as soon as it opens, and accepts it. */
class GoToAnswerer
{
public:
    // The timer fires every 5 ms, also inside the nested event loop of a modal QInputDialog, and
    // fills and accepts the dialog once it is the active modal widget. The answerer must outlive
    // the key press that opens the dialog, because its timer stops when it is destroyed.
    explicit GoToAnswerer(const QString &answer)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [answer] {
            if (auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget())) {
                dialog->setTextValue(answer);
                dialog->accept();
            }
        });
        m_timer.start(5);
    }

private:
    QTimer m_timer;
};

// kind is cast without any check, so tests can give values such as 0, 7 or 11 besides the named
// kinds.
void addPoints(ErrorPointList &points, const QList<std::tuple<int, int, int>> &entries)
{
    for (const auto &[x, y, kind] : entries)
        points.append(x, y, static_cast<PointKind>(kind));
}

} // namespace

/** The errors window driven as a person would, on the offscreen platform. */
class TestErrorsForm : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void opensEmptyWithTrackBarFocused();
    void opensOnTheScreenOverTheMainWindow();
    void saysLoadingBeforeTakingThePoints();
    void keyboardZoomAndScrollUpdateThePointerStatus();
    void goToMovesTheStepCounter();
    void controlsFollowResize_data();
    void controlsFollowResize();
    void paintsPointsInColourOfKind_data();
    void paintsPointsInColourOfKind();
    void coloursAreReadForEveryPoint();
    void passesThroughEventLoopByPacingRule_data();
    void passesThroughEventLoopByPacingRule();
    void paintsFromCopyOfPoints();
    void standsDrawnBeforeLoadAndDrawsDuringIt();
    void zoomChosenDuringLoadShowsThePicture();
    void stepsThroughItsOwnPointsAfterNewRun_data();
    void stepsThroughItsOwnPointsAfterNewRun();
    void windowForPresentPointsIsChosen_data();
    void windowForPresentPointsIsChosen();
    void captionAndZoomFollowTrackBar_data();
    void captionAndZoomFollowTrackBar();
    void thumbClickSetsCaptionAndDragShowsTip();
    void savesPictureAtOwnSize();
    void saveShortcutNeedsPictureFocus();
    void contextMenuSaves();
    void savesPaletteBitmapAsPalette();
    void failedSaveKeepsWindowUsable();
    void missingTerrainShowsErrorAndEmptyPicture();
    void namedPipeInPlaceOfTheTerrainIsRefused();
    void twoWindowsZoomAndSaveIndependently();
    void secondWindowPaintsInsideFirstsPass();
    void closingDuringPaintingHidesAtOnceAndDeletesAfter();
    void closingBeforePaintingPaintsNothing();
    void fitFrameIsReadyAfterPaintingAndResize();
    void closingWhileFitFrameIsMadeIsSafe();
    void closeAllEndsEveryWindow();

    void markersBelowFullSizeShowEveryFault();
    void newRunIsShownOnRequestKeepingTheView();
    void statusBarDescribesThePointedPixel_data();
    void statusBarDescribesThePointedPixel();
    void speaksCzechInACzechSession();
    void zoomShortcutsMoveTheTrackBar_data();
    void zoomShortcutsMoveTheTrackBar();
    void goToCentresTheGivenPixel();
    void goToOutsideThePictureSaysSoAndStays_data();
    void goToOutsideThePictureSaysSoAndStays();
    void pointsFromFullSizeUpAreAsPainted_data();
    void markerShowsOnGroundOfItsOwnColour_data();
    void denseFaultsAreMarkedFromAfar();
    void markersOfAnEarlierPaintingStayAway();
    void closingWhileMarkersAreIndexedIsSafe();
    void markerShowsOnGroundOfItsOwnColour();
    void pointsFromFullSizeUpAreAsPainted();

private:
    QString terrain(const QImage &image, const QString &name = QStringLiteral("terrain.bmp"))
    {
        return bitmapFile(m_dir, name, image);
    }
    void useManyPoints();

    QTemporaryDir m_dir;
    FakeErrorsSource m_source;
    std::unique_ptr<FakeDialogs> m_dialogs;
};

void TestErrorsForm::init()
{
    // A fresh source each time, so points, colours, run and callback never carry over from the
    // previous test.
    m_source = FakeErrorsSource();
    m_source.path = terrain(colourPicture({ 4, 3 }, White));
    m_dialogs.reset(); // the old fake puts back what it replaced before the new one installs
    // The new FakeDialogs takes the place of the real dialogs for the coming test.
    m_dialogs = std::make_unique<FakeDialogs>();
}

void TestErrorsForm::opensEmptyWithTrackBarFocused()
{
    const QPointer<TErrorsForm> form = TErrorsForm::open(m_source, nullptr);
    QSignalSpy finished(form.data(), &TErrorsForm::paintingFinished);
    // With no main window, the window is centred on the available screen; the frame allows an
    // error of 4 pixels.
    const QPoint offCentre
        = form->frameGeometry().center() - form->screen()->availableGeometry().center();
    QVERIFY2(offCentre.manhattanLength() <= 4, "centred on the screen but for the window frame");
    QCOMPARE(form->objectName(), QStringLiteral("ErrorsForm"));
    QVERIFY(form->isWindow());
    QCOMPARE(form->parentWidget(), nullptr);
    QVERIFY(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // 641 × 480 for the designed client area, plus the height of the status bar below it.
    QCOMPARE(form->size(), QSize(641, 480 + statusBarHeight(form)));
    // The status bar shows whole, not cut off along the window's bottom edge.
    const auto *statusBar = form->findChild<QStatusBar *>(QStringLiteral("ErrorsStatusBar"));
    QVERIFY(statusBar->height() >= statusBar->sizeHint().height());
    QCOMPARE(statusBar->geometry().bottom(), form->rect().bottom());
    QCOMPARE(form->windowTitle(), Caption);
    // The track bar has the focus at open, not the picture box.
    QCOMPARE(form->focusWidget(), form->findChild<QSlider *>(QStringLiteral("TrackBar")));
    QVERIFY(form->findChild<ImageBox *>(QStringLiteral("Obrazek"))->picture().isNull());
    QVERIFY(finished.isEmpty()); // the painting waits for the event loop
    QVERIFY(finished.wait());
    QCOMPARE(form->windowTitle(), Caption);
    form->close();
    // The window is deleted after close, but not at once, so the QPointer is polled until it is
    // null.
    QTRY_VERIFY(form.isNull());
}

// Centred over the main window, an errors window hides it, and stands partly off the screen
// when the main window is near the screen's edge.
void TestErrorsForm::opensOnTheScreenOverTheMainWindow()
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget mainWindow;
    mainWindow.setGeometry(QRect(screen.topLeft() + QPoint(50, 20), QSize(700, 560)));
    // Centred over the main window, one step down and right for each window already shown.
    const OpenedWindow first(m_source, &mainWindow);
    const QPoint offCentre
        = first.form->frameGeometry().center() - mainWindow.frameGeometry().center();
    QVERIFY2(offCentre.manhattanLength() <= 2, // the halves of odd sizes round
        qPrintable(QStringLiteral("%1, %2 off the centre").arg(offCentre.x()).arg(offCentre.y())));
    const OpenedWindow second(m_source, &mainWindow);
    // A second window over the same main window opens 28 pixels further right and 28 further down.
    QCOMPARE(second.form->pos(), first.form->pos() + QPoint(28, 28));
    // Near the screen's left edge: the window stays whole on the screen.
    mainWindow.setGeometry(QRect(screen.topLeft() - QPoint(300, 0), QSize(100, 100)));
    const OpenedWindow onEdge(m_source, &mainWindow);
    QVERIFY2(screen.contains(onEdge.form->frameGeometry()),
        qPrintable(QStringLiteral("at %1, %2").arg(onEdge.form->x()).arg(onEdge.form->y())));
}

// Copying the points of a large run takes a moment, which the window must not spend blank.
void TestErrorsForm::saysLoadingBeforeTakingThePoints()
{
    // One critical point, so errorPoints is read at least once during the painting.
    addPoints(m_source.points, { { 1, 1, 2 } });
    QString shownWhenRead;
    bool drawnWhenRead = false;
    QPointer<TErrorsForm> form;
    PaintCounter *viewPaints = nullptr;
    // Reads are recorded only once the window is painting, so reads made during open, before the
    // viewport exists to be counted, are skipped. The callback notes the placeholder text and
    // whether the viewport has already been painted at that moment.
    m_source.onPointsRead = [&] {
        if (!form || !viewPaints || !form->isPainting())
            return;
        shownWhenRead = form->findChild<ImageBox *>()->placeholderText();
        drawnWhenRead = viewPaints->count > 0;
    };
    OpenedWindow window(m_source);
    form = window.form;
    // Counting starts once the window exists, so only the paints of its own viewport are counted.
    PaintCounter counter(window.box()->viewport());
    viewPaints = &counter;
    QVERIFY(window.waitPainted());
    QCOMPARE(shownWhenRead, QStringLiteral("Loading…"));
    QVERIFY(drawnWhenRead);
}

// The pointer stays where it is while the picture moves beneath it.
void TestErrorsForm::keyboardZoomAndScrollUpdateThePointerStatus()
{
    // 1000 × 800 is larger than the view, so zooming and scrolling both move the picture under a
    // fixed pointer.
    m_source.path = terrain(colourPicture({ 1000, 800 }, White), QStringLiteral("wide.bmp"));
    OpenedWindow window(m_source);
    QVERIFY(window.waitPainted());
    QVERIFY(window.activate());
    const auto *status = window.form->findChild<QLabel *>(QStringLiteral("PointerText"));
    const QPoint at(100, 80);
    // Sends a mouse move to the same viewport point each time and returns the pointer status.
    const auto pointAt = [&] {
        QMouseEvent move(QEvent::MouseMove, at, window.box()->viewport()->mapToGlobal(at),
            Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(window.box()->viewport(), &move);
        return status->text();
    };
    const QString atFullSize = pointAt();
    // Zooming alone must update the status, and to the same text a fresh mouse move at the same
    // point gives.
    QTest::keySequence(window.form->windowHandle(), QKeySequence(Qt::CTRL | Qt::Key_Plus));
    const QString zoomed = status->text();
    QVERIFY(zoomed != atFullSize);
    QCOMPARE(zoomed, pointAt());

    window.box()->setFocus();
    // The Down arrow on the focused box scrolls it, and the status must follow again without any
    // mouse event.
    QTest::keyClick(window.box(), Qt::Key_Down);
    const QString scrolled = status->text();
    QVERIFY(scrolled != zoomed);
    QCOMPARE(scrolled, pointAt());
}

void TestErrorsForm::goToMovesTheStepCounter()
{
    m_source.path = terrain(colourPicture({ 1000, 800 }, White), QStringLiteral("wide.bmp"));
    // Three points in list order. F3 steps to the next point, and the step counter shows "n /
    // total".
    addPoints(m_source.points, { { 10, 10, 2 }, { 500, 300, 1 }, { 20, 700, 2 } });
    OpenedWindow window(m_source);
    QVERIFY(window.waitPainted());
    QVERIFY(window.activate());
    const auto *counter = window.form->findChild<QLabel *>(QStringLiteral("StepText"));
    const auto goTo = [&](const QString &answer) {
        const GoToAnswerer answerer(answer);
        QTest::keyClick(window.form->windowHandle(), Qt::Key_G, Qt::ControlModifier);
    };
    QTest::keyClick(window.form->windowHandle(), Qt::Key_F3);
    QCOMPARE(counter->text(), QStringLiteral("1 / 3"));

    // Going to the second point's pixel sets the counter to that point, so the next F3 goes to the
    // third.
    goTo(QStringLiteral("500, 300"));
    QCOMPARE(counter->text(), QStringLiteral("2 / 3"));
    QVERIFY(window.activate());
    QTest::keyClick(window.form->windowHandle(), Qt::Key_F3);
    QCOMPARE(counter->text(), QStringLiteral("3 / 3"));
    QCOMPARE(window.box()->marker(), std::optional<QPoint>(QPoint(20, 700)));

    // Going to a pixel that holds no point empties the counter.
    goTo(QStringLiteral("5, 5"));
    QCOMPARE(counter->text(), QString());
}

void TestErrorsForm::controlsFollowResize_data()
{
    QTest::addColumn<QSize>("size");
    // The designed client size, then one larger and one smaller.
    QTest::addRow("designed") << QSize(641, 480);
    QTest::addRow("larger") << QSize(900, 700);
    QTest::addRow("smaller") << QSize(300, 200);
}

void TestErrorsForm::controlsFollowResize()
{
    QFETCH(QSize, size);
    OpenedWindow window(m_source);
    // The status bar's height is added, so size is what the picture, track bar and progress bar
    // share.
    window.form->resize(size + QSize(0, statusBarHeight(window.form)));
    // The box fills the width and stops 62 pixels above the bottom. The track bar is 34 high and
    // starts 56 above it, and the progress bar takes the last 16. At 480 this gives a box 418
    // high, the track bar at y 424 and the progress bar at y 464.
    QCOMPARE(window.box()->geometry(), QRect(0, 0, size.width(), size.height() - 62));
    QCOMPARE(window.trackBar()->geometry(), QRect(0, size.height() - 56, size.width(), 34));
    QCOMPARE(window.progress()->geometry(), QRect(0, size.height() - 16, size.width(), 16));
    // The painting ends here, before the helper deletes the window.
    QVERIFY(window.waitPainted());
}

void TestErrorsForm::paintsPointsInColourOfKind_data()
{
    QTest::addColumn<std::int32_t>("unmatched");
    QTest::addColumn<std::int32_t>("critical");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QRgb>("painted");
    // Colour values of 0 paint black, for both kinds.
    QTest::addRow("unmatched in black by default") << 0 << 0 << 1 << qRgb(0, 0, 0);
    QTest::addRow("critical in black by default") << 0 << 0 << 2 << qRgb(0, 0, 0);
    QTest::addRow("unmatched colour") << RedValue << BlueValue << 1 << qRgb(255, 0, 0);
    QTest::addRow("critical colour") << RedValue << BlueValue << 2 << qRgb(0, 0, 255);
    // Every kind other than 1 takes the critical colour, including 0, 7 and 11.
    QTest::addRow("kind 7 is critical") << RedValue << BlueValue << 7 << qRgb(0, 0, 255);
    QTest::addRow("kind 0 is critical") << RedValue << BlueValue << 0 << qRgb(0, 0, 255);
    QTest::addRow("kind 11 is critical") << RedValue << BlueValue << 11 << qRgb(0, 0, 255);
}

void TestErrorsForm::paintsPointsInColourOfKind()
{
    QFETCH(std::int32_t, unmatched);
    QFETCH(std::int32_t, critical);
    QFETCH(int, kind);
    QFETCH(QRgb, painted);
    m_source.unmatched = unmatched;
    m_source.critical = critical;
    // Besides 2,1, the points lie at -1,0, at 4,0 and at 0,3, each just outside the 4 × 3 picture
    // on a different side.
    addPoints(m_source.points, { { 2, 1, kind }, { -1, 0, kind }, { 4, 0, kind }, { 0, 3, kind } });
    OpenedWindow window(m_source);
    QVERIFY(window.waitPainted());
    QCOMPARE(window.pixel(2, 1), painted);
    int paintedPixels = 0;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            paintedPixels += window.pixel(x, y) != White;
    QCOMPARE(paintedPixels, 1); // points outside the picture change nothing
    // The busy cursor set for the painting is gone once it ends.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void TestErrorsForm::coloursAreReadForEveryPoint()
{
    m_source.unmatched = RedValue;
    // Twelve unmatched points, one on each pixel of the 4 × 3 picture; point i lies at (i mod 4, i
    // / 4).
    for (int i = 0; i < 12; ++i)
        addPoints(m_source.points, { { i % 4, i / 4, 1 } });
    OpenedWindow window(m_source);
    // The colour changes at the pass reporting index 5. Points 0 to 5 stay red and 6 to 11 come
    // out lime, so each point's colour is read as it is painted.
    QObject::connect(window.form, &TErrorsForm::paintingPass, window.form, [this](qsizetype index) {
        if (index == 5)
            m_source.unmatched = LimeValue;
    });
    QVERIFY(window.waitPainted());
    for (int i = 0; i < 12; ++i)
        QCOMPARE(window.pixel(i % 4, i / 4), i <= 5 ? qRgb(255, 0, 0) : qRgb(0, 255, 0));
}

void TestErrorsForm::passesThroughEventLoopByPacingRule_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<qsizetype>>("firstPasses");
    QTest::addColumn<int>("passCount");
    // The first twenty points each get a pass of their own.
    QList<qsizetype> firstTwenty;
    for (qsizetype i = 0; i < 20; ++i)
        firstTwenty << i;
    QTest::addRow("no points") << 0 << QList<qsizetype>() << 0;
    QTest::addRow("one point") << 1 << QList<qsizetype> { 0 } << 1;
    // With fifty points the passes go on at 21, 23, 25, 27, 29, then 32, 35, 38, then 42, 46: the
    // gaps widen as the painting goes on.
    QTest::addRow("fifty points") << 50
                                  << firstTwenty
            + QList<qsizetype> { 21, 23, 25, 27, 29, 32, 35, 38, 42, 46 }
                                  << 30;
    // A thousand points take 60 passes and a million take 125, so the number of passes grows far
    // more slowly than the number of points.
    QTest::addRow("a thousand points") << 1000 << firstTwenty + QList<qsizetype> { 21, 23 } << 60;
    QTest::addRow("a million points") << 1000000 << firstTwenty << 125;
}

void TestErrorsForm::passesThroughEventLoopByPacingRule()
{
    QFETCH(int, count);
    QFETCH(QList<qsizetype>, firstPasses);
    QFETCH(int, passCount);
    for (int i = 0; i < count; ++i)
        addPoints(m_source.points, { { i % 4, (i / 4) % 3, 1 + i % 2 } });
    OpenedWindow window(m_source);
    bool busyInEveryPass = true;
    // The wait cursor must be shown at every pass, not only at the first.
    QObject::connect(window.form, &TErrorsForm::paintingPass, window.form, [&busyInEveryPass] {
        busyInEveryPass = busyInEveryPass && QApplication::overrideCursor()
            && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
    });
    QVERIFY(window.waitPainted());
    const QList<qsizetype> passes = window.passIndices();
    QCOMPARE(passes.size(), passCount);
    QCOMPARE(passes.mid(0, firstPasses.size()), firstPasses);
    QVERIFY(busyInEveryPass);
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    // Left full at its end: an empty range would show "busy" for good.
    QCOMPARE(window.progress()->minimum(), 0);
    // The maximum is count − 1 but at least 1: 0 or 1 points give 0 to 1, and 50 points give 0 to
    // 49.
    QCOMPARE(window.progress()->maximum(), std::max(count - 1, 1));
    QCOMPARE(window.progress()->value(), window.progress()->maximum());
}

void TestErrorsForm::paintsFromCopyOfPoints()
{
    m_source.critical = BlueValue;
    for (int i = 0; i < 12; ++i)
        addPoints(m_source.points, { { i % 4, i / 4, 2 } });
    OpenedWindow window(m_source);
    // At pass 1 the list is emptied and then released; all twelve points must still be painted
    // blue.
    QObject::connect(window.form, &TErrorsForm::paintingPass, window.form, [this](qsizetype index) {
        if (index == 1) { // a new run empties the list, then the main window releases it
            m_source.points.clear();
            m_source.released = true;
        }
    });
    QVERIFY(window.waitPainted());
    for (int i = 0; i < 12; ++i)
        QCOMPARE(window.pixel(i % 4, i / 4), qRgb(0, 0, 255));
}

void TestErrorsForm::standsDrawnBeforeLoadAndDrawsDuringIt()
{
    OpenedWindow window(m_source);
    QWidget *view = window.box()->viewport();
    PaintCounter viewPaints(view);
    bool drawnLoadingBeforeLoad = false;
    bool eventsDuringLoad = false;
    QString shownDuringLoad;
    // When pictureLoading comes, the window must already be exposed and its viewport painted with
    // "Loading…". The queued call runs only if the event loop turns while the picture loads, and
    // it must find the picture still null and the placeholder still shown.
    QObject::connect(window.form, &TErrorsForm::pictureLoading, window.form, [&] {
        drawnLoadingBeforeLoad = window.form->windowHandle()->isExposed() && viewPaints.count > 0
            && window.box()->placeholderText() == QStringLiteral("Loading…");
        // Handled only if the event loop runs while the picture loads.
        QMetaObject::invokeMethod(
            window.form,
            [&] {
                eventsDuringLoad = window.box()->picture().isNull();
                shownDuringLoad = window.box()->placeholderText();
            },
            Qt::QueuedConnection);
    });
    QVERIFY(window.waitPainted());
    QVERIFY(drawnLoadingBeforeLoad);
    QVERIFY(eventsDuringLoad);
    QCOMPARE(shownDuringLoad, QStringLiteral("Loading…"));
    // Once painted, the placeholder is gone and the box holds the 4 × 3 picture.
    QCOMPARE(window.box()->placeholderText(), QString());
    QCOMPARE(window.box()->picture().size(), QSize(4, 3));
}

// The track bar works while the picture loads; the picture comes at the zoom it shows.
void TestErrorsForm::zoomChosenDuringLoadShowsThePicture()
{
    OpenedWindow window(m_source);
    QObject::connect(window.form, &TErrorsForm::pictureLoading, window.form, [&] {
        // Queued from the loading signal, the track bar moves to 250 while the load is still under
        // way.
        QMetaObject::invokeMethod(
            window.form, [&] { window.trackBar()->setValue(250); }, Qt::QueuedConnection);
    });
    QVERIFY(window.waitPainted());
    QCOMPARE(window.trackBar()->value(), 250);
    QCOMPARE(window.box()->zoom(), 250);
    // At 250 % the 4 × 3 picture shows as 10 × 7.5, rounded to 10 × 8.
    QCOMPARE(window.box()->shownSize(), QSize(10, 8));
}

void TestErrorsForm::stepsThroughItsOwnPointsAfterNewRun_data()
{
    QTest::addColumn<bool>("newRunDuringPainting");
    QTest::addRow("new run after the painting") << false;
    QTest::addRow("new run during the painting") << true;
}

void TestErrorsForm::stepsThroughItsOwnPointsAfterNewRun()
{
    QFETCH(bool, newRunDuringPainting);
    // A 40 × 30 picture with 25 critical points on its diagonal, painted in the default black.
    m_source.path = terrain(colourPicture({ 40, 30 }, White), QStringLiteral("larger.bmp"));
    for (int i = 0; i < 25; ++i)
        addPoints(m_source.points, { { i, i, 2 } });
    // Replaces the source's points with two unmatched ones, raises the run number and tells every
    // window of the new run.
    const auto newRun = [this] {
        m_source.points.clear();
        addPoints(m_source.points, { { 39, 0, 1 }, { 0, 29, 1 } });
        ++m_source.run;
        TErrorsForm::noteNewRun();
    };
    OpenedWindow window(m_source);
    // In the during-painting row, the new run comes at the pass reporting index 3.
    QObject::connect(window.form, &TErrorsForm::paintingPass, window.form, [&](qsizetype index) {
        if (newRunDuringPainting && index == 3)
            newRun();
    });
    QVERIFY(window.waitPainted());
    // A new run during the painting marks the window as earlier at once; otherwise the mark comes
    // after newRun.
    QCOMPARE(window.form->windowTitle(),
        newRunDuringPainting ? Caption + TErrorsForm::EarlierRunSuffix : Caption);
    if (!newRunDuringPainting)
        newRun();
    QCOMPARE(window.form->windowTitle(), Caption + TErrorsForm::EarlierRunSuffix);
    QVERIFY(!window.form->showsPresentPoints());

    QList<QPoint> visited;
    for (int i = 0; i < 3; ++i) {
        // The window steps through its own 25 points from the start, not through the two points of
        // the new run.
        window.trigger("NextError");
        visited << *window.box()->marker();
    }
    QCOMPARE(visited, QList<QPoint>({ { 0, 0 }, { 1, 1 }, { 2, 2 } }));
    for (int i = 0; i < 25; ++i)
        QCOMPARE(window.pixel(i, i), qRgb(0, 0, 0));
    // The new run's point at 39,0 is not painted into this window's picture.
    QCOMPARE(window.pixel(39, 0), White);
    window.trackBar()->setValue(250);
    // With the track bar moved, the zoom comes before the earlier-run suffix.
    QCOMPARE(window.form->windowTitle(),
        Caption + QStringLiteral(" (250%)") + TErrorsForm::EarlierRunSuffix);
}

void TestErrorsForm::windowForPresentPointsIsChosen_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<bool>("chosen");
    // The window must be chosen when it shows the present run, and also while it has not yet begun
    // painting.
    QTest::addRow("painted the present run") << "painted" << true;
    QTest::addRow("not yet painting") << "waiting" << true;
    QTest::addRow("of an earlier run") << "earlier run" << false;
    QTest::addRow("points found since it painted") << "points since" << false;
    QTest::addRow("its picture failed to load") << "load failed" << false;
    QTest::addRow("closed") << "closed" << false;
}

void TestErrorsForm::windowForPresentPointsIsChosen()
{
    QFETCH(QString, situation);
    QFETCH(bool, chosen);
    addPoints(m_source.points, { { 1, 1, 1 } });
    // A path to a file that does not exist, so the load fails.
    if (situation == QStringLiteral("load failed"))
        m_source.path = m_dir.filePath(QStringLiteral("gone.bmp"));
    OpenedWindow window(m_source);
    // The waiting row asks its question before the painting starts.
    if (situation != QStringLiteral("waiting"))
        QVERIFY(window.waitPainted());
    if (situation == QStringLiteral("earlier run")) {
        ++m_source.run;
        TErrorsForm::noteNewRun();
    } else if (situation == QStringLiteral("points since")) {
        // A point added after the painting makes the window out of date without a new run.
        addPoints(m_source.points, { { 2, 2, 1 } });
    } else if (situation == QStringLiteral("closed")) {
        window.form->close();
    }
    // newestShowingPresentPoints is static, so it answers across all open windows.
    QCOMPARE(TErrorsForm::newestShowingPresentPoints(), chosen ? window.form.data() : nullptr);
    QCOMPARE(window.form->windowTitle().endsWith(TErrorsForm::EarlierRunSuffix),
        situation == QStringLiteral("earlier run"));
    // Every row lets the painting end before the helper deletes the window.
    QVERIFY(window.waitPainted());
}

void TestErrorsForm::captionAndZoomFollowTrackBar_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QSize>("shown");
    // The Right arrow moves 100 to 101, Page Down moves it to 98, and End gives the maximum, 500.
    // The value column is unused in key rows.
    QTest::addRow("right arrow at open") << int(Qt::Key_Right) << -1 << 101 << QSize(4, 3);
    QTest::addRow("page down") << int(Qt::Key_PageDown) << -1 << 98 << QSize(4, 3);
    QTest::addRow("end") << int(Qt::Key_End) << -1 << 500 << QSize(20, 15);
    QTest::addRow("moved to 250") << 0 << 250 << 250 << QSize(10, 8);
    // At zoom 0 nothing is shown, yet the caption still gives "(0%)".
    QTest::addRow("moved to 0") << 0 << 0 << 0 << QSize(0, 0);
}

void TestErrorsForm::captionAndZoomFollowTrackBar()
{
    QFETCH(int, key);
    QFETCH(int, value);
    QFETCH(int, zoom);
    QFETCH(QSize, shown);
    OpenedWindow window(m_source);
    QVERIFY(window.waitPainted());
    QCOMPARE(window.form->windowTitle(), Caption);
    if (key != 0)
        QTest::keyClick(window.form->windowHandle(), static_cast<Qt::Key>(key));
    else
        window.trackBar()->setValue(value);
    QCOMPARE(window.box()->zoom(), zoom);
    QCOMPARE(window.box()->shownSize(), shown);
    // Once the track bar has moved, the caption carries the zoom in percent.
    QCOMPARE(window.form->windowTitle(), QStringLiteral("Mapvet Checker - Errors (%1%)").arg(zoom));
}

void TestErrorsForm::thumbClickSetsCaptionAndDragShowsTip()
{
    OpenedWindow window(m_source);
    QVERIFY(window.waitPainted());
    QSlider *slider = window.trackBar();
    // The thumb's place at value 100 of the 0 to 500 range, worked out from the style's handle
    // length.
    const int handle = slider->style()->pixelMetric(QStyle::PM_SliderLength, nullptr, slider);
    const int left = QStyle::sliderPositionFromValue(0, 500, 100, slider->width() - handle);
    const QPoint thumb(left + handle / 2, slider->height() / 2);
    QTest::mousePress(slider, Qt::LeftButton, {}, thumb);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, thumb);
    // A click on the thumb keeps the value at 100, but the caption gains "(100%)".
    QCOMPARE(slider->value(), 100);
    QCOMPARE(window.box()->zoom(), 100);
    QCOMPARE(window.form->windowTitle(), QStringLiteral("Mapvet Checker - Errors (100%)"));

    QTest::mousePress(slider, Qt::LeftButton, {}, thumb);
    const QPoint dragged = thumb + QPoint(60, 0);
    // A move with the left button held drags the thumb 60 pixels. The tooltip shows the new value
    // and the zoom follows during the drag, before the release.
    QMouseEvent move(QEvent::MouseMove, dragged, slider->mapToGlobal(dragged), Qt::NoButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(slider, &move);
    QVERIFY(slider->value() > 100);
    QCOMPARE(QToolTip::text(), QString::number(slider->value()));
    QCOMPARE(window.box()->zoom(), slider->value());
    QTest::mouseRelease(slider, Qt::LeftButton, {}, dragged);
    QCOMPARE(window.form->windowTitle(),
        QStringLiteral("Mapvet Checker - Errors (%1%)").arg(slider->value()));
}

void TestErrorsForm::savesPictureAtOwnSize()
{
    m_source.critical = BlueValue;
    addPoints(m_source.points, { { 3, 2, 2 } });
    OpenedWindow window(m_source);
    QVERIFY(window.waitPainted());
    QVERIFY(window.activate());
    // The zoom is 300 %, but the saved file must have the picture's own size of 4 × 3.
    window.trackBar()->setValue(300);
    // Ctrl+S acts only while the picture box has the focus, which a click gives it.
    window.clickPicture();
    QCOMPARE(window.form->focusWidget(), window.box());

    const QString zoomed = m_dir.filePath(QStringLiteral("zoomed.bmp"));
    m_dialogs->nextName = zoomed;
    window.pressCtrlS();
    QCOMPARE(m_dialogs->requests.size(), 1);
    QCOMPARE(m_dialogs->requests[0].title, QStringLiteral("Save Bitmap with errors ..."));
    QCOMPARE(m_dialogs->requests[0].filter, QStringLiteral("Bitmaps (*.bmp)"));
    QCOMPARE(m_dialogs->requests[0].start, QStringLiteral("Errors.bmp"));
    QImage saved(zoomed, "BMP");
    QCOMPARE(saved.size(), QSize(4, 3));
    QCOMPARE(saved.pixel(3, 2), qRgb(0, 0, 255));
    // The Qt-written 32-bit terrain is saved as 24 bits, the format its file was in.
    QCOMPARE(filePixelFormat(zoomed).bitsPerPixel, 24);

    const QString bare = m_dir.filePath(QStringLiteral("errors-no-extension"));
    m_dialogs->nextName = bare;
    window.pressCtrlS();
    QCOMPARE(m_dialogs->requests[1].start, zoomed); // the chosen path comes back next time
    QVERIFY(!QFile::exists(bare + QStringLiteral(".bmp")));
    QCOMPARE(QImage(bare, "BMP").pixel(3, 2), qRgb(0, 0, 255));

    m_dialogs->nextName.clear(); // cancelled
    window.pressCtrlS();
    // A cancelled dialog still counts as a request, but nothing is saved and no error is shown.
    QCOMPARE(m_dialogs->requests.size(), 3);
    QCOMPARE(m_dialogs->requests[2].start, bare);
    QVERIFY(m_dialogs->errors.isEmpty());
    // No busy cursor is left after saving.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void TestErrorsForm::saveShortcutNeedsPictureFocus()
{
    OpenedWindow window(m_source);
    QVERIFY(window.waitPainted());
    QVERIFY(window.activate());
    QCOMPARE(window.form->focusWidget(), window.trackBar());
    QTest::keyClick(window.form->windowHandle(), Qt::Key_Tab); // Tab never reaches the picture box
    QCOMPARE(window.form->focusWidget(), window.trackBar());
    m_dialogs->nextName = m_dir.filePath(QStringLiteral("unwanted.bmp"));
    window.pressCtrlS();
    // With the track bar focused, Ctrl+S opens no save dialog.
    QVERIFY(m_dialogs->requests.isEmpty());
    window.clickPicture();
    window.pressCtrlS();
    QCOMPARE(m_dialogs->requests.size(), 1);
}

void TestErrorsForm::contextMenuSaves()
{
    OpenedWindow window(m_source);
    QVERIFY(window.waitPainted());
    QWidget *view = window.box()->viewport();
    // The right click is sent as a context menu event to the viewport, 20 pixels in from its
    // corner.
    QContextMenuEvent rightClick(
        QContextMenuEvent::Mouse, QPoint(20, 20), view->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(view, &rightClick);
    auto *menu = window.form->findChild<QMenu *>(QStringLiteral("PravyStisk"));
    QTRY_VERIFY(menu->isVisible());
    // "Save as", "Next error", "Previous error", a separator, the four zooms, "Go to…", F5.
    QCOMPARE(menu->actions().size(), 10);
    QAction *saveAs = menu->actions().constFirst();
    QCOMPARE(saveAs->text(), QStringLiteral("Save as"));
    QCOMPARE(saveAs->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    const QString path = m_dir.filePath(QStringLiteral("from-menu.bmp"));
    m_dialogs->nextName = path;
    // Clicking the first item saves under the name the fake dialog gives.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(saveAs).center());
    QTRY_VERIFY(QFile::exists(path));
    QCOMPARE(m_dialogs->requests.size(), 1);
}

void TestErrorsForm::savesPaletteBitmapAsPalette()
{
    QList<QRgb> palette;
    // Twenty greys and then (200, 10, 10) at index 20; Qt writes this palette picture as 8 bits.
    for (int i = 0; i < 20; ++i)
        palette << qRgb(10 * i, 10 * i, 10 * i);
    palette << qRgb(200, 10, 10);
    m_source.path = terrain(palettePicture({ 4, 3 }, palette), QStringLiteral("palette.bmp"));
    QCOMPARE(filePixelFormat(m_source.path).bitsPerPixel, 8);
    m_source.unmatched = RedValue;
    addPoints(m_source.points, { { 1, 1, 1 }, { 2, 1, 2 } });
    OpenedWindow window(m_source);
    QVERIFY(window.waitPainted());
    QCOMPARE(window.box()->picture().image().format(), QImage::Format_Indexed8);
    // nextName is still empty, so this first save is cancelled, yet it is still recorded as a
    // request.
    window.trigger("UlozitJako");
    QCOMPARE(m_dialogs->requests.size(), 1);

    const QString path = m_dir.filePath(QStringLiteral("palette-errors.bmp"));
    m_dialogs->nextName = path;
    window.trigger("UlozitJako");
    QCOMPARE(filePixelFormat(path).bitsPerPixel, 8);
    const QImage saved(path, "BMP");
    QCOMPARE(saved.format(), QImage::Format_Indexed8);
    // The unmatched red lands on entry 20, and the critical default black on entry 0.
    QCOMPARE(saved.pixelIndex(1, 1), 20); // nearest to red
    QCOMPARE(saved.pixelIndex(2, 1), 0); // black
    QCOMPARE(saved.pixelIndex(0, 0), 0);
}

void TestErrorsForm::failedSaveKeepsWindowUsable()
{
    addPoints(m_source.points, { { 0, 0, 1 } });
    OpenedWindow window(m_source);
    QVERIFY(window.waitPainted());
    const QImage before = window.box()->picture().image();
    const QString path = m_dir.filePath(QStringLiteral("missing folder/Errors.bmp"));
    m_dialogs->nextName = path;
    window.trigger("UlozitJako");
    // A single error box names the path the file could not be created at.
    QCOMPARE(m_dialogs->errors.size(), 1);
    QVERIFY2(m_dialogs->errors[0].startsWith(QStringLiteral("Cannot create %1: ").arg(path)),
        qPrintable(m_dialogs->errors[0]));
    QCOMPARE(window.box()->picture().image(), before);
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    window.trackBar()->setValue(200);
    // The window still zooms after the failed save: 4 × 3 at 200 % is 8 × 6.
    QCOMPARE(window.box()->shownSize(), QSize(8, 6));
}

void TestErrorsForm::missingTerrainShowsErrorAndEmptyPicture()
{
    m_source.path = m_dir.filePath(QStringLiteral("moved away.bmp"));
    addPoints(m_source.points, { { 0, 0, 1 }, { 1, 0, 2 } });
    bool busyAtErrorBox = true;
    // onBox runs when the error box shows; the busy cursor must already be off then.
    m_dialogs->onBox
        = [&busyAtErrorBox] { busyAtErrorBox = QApplication::overrideCursor() != nullptr; };
    OpenedWindow window(m_source);
    QVERIFY(window.waitPainted());
    QCOMPARE(m_dialogs->errors.size(), 1);
    QVERIFY2(m_dialogs->errors[0].startsWith(QStringLiteral("Cannot load %1: ").arg(m_source.path)),
        qPrintable(m_dialogs->errors[0]));
    QVERIFY(!busyAtErrorBox);
    QVERIFY(window.box()->picture().isNull());
    QCOMPARE(window.box()->shownSize(), QSize(0, 0));
    // A failed load leaves the progress bar at 0 of 100 and emits no paintingPass.
    QCOMPARE(window.progress()->value(), 0);
    QCOMPARE(window.progress()->maximum(), 100);
    QVERIFY(window.passes.isEmpty());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QVERIFY(window.form->isVisible());
    window.trackBar()->setValue(300); // still usable
    QCOMPARE(window.form->windowTitle(), QStringLiteral("Mapvet Checker - Errors (300%)"));
}

// A named pipe opens only once a program writes to it; the load refuses it at once.
void TestErrorsForm::namedPipeInPlaceOfTheTerrainIsRefused()
{
    // Beside the other tests' terrain, which they write anew: a pipe there would hold them.
    m_source.path = m_dir.filePath(QStringLiteral("pipe.bmp"));
    // A named pipe takes the terrain's place.
    QVERIFY(mapvet::test::makeNamedPipe(mapvet::pathFromText(m_source.path)));
    addPoints(m_source.points, { { 0, 0, 1 } });
    OpenedWindow window(m_source);
    QVERIFY(window.waitPainted());
    // Only one error, naming the pipe as the reason.
    QCOMPARE(m_dialogs->errors,
        QStringList { QStringLiteral("Cannot load %1: not a regular file (a named pipe)")
                          .arg(m_source.path) });
    QVERIFY(window.box()->picture().isNull());
}

void TestErrorsForm::twoWindowsZoomAndSaveIndependently()
{
    addPoints(m_source.points, { { 0, 0, 1 } });
    OpenedWindow first(m_source);
    OpenedWindow second(m_source);
    QVERIFY(first.waitPainted());
    QVERIFY(second.waitPainted());
    // Each window has its own zoom and caption.
    first.trackBar()->setValue(300);
    second.trackBar()->setValue(50);
    QCOMPARE(first.box()->zoom(), 300);
    QCOMPARE(second.box()->zoom(), 50);
    QCOMPARE(first.form->windowTitle(), QStringLiteral("Mapvet Checker - Errors (300%)"));
    QCOMPARE(second.form->windowTitle(), QStringLiteral("Mapvet Checker - Errors (50%)"));

    m_dialogs->nextName = m_dir.filePath(QStringLiteral("first.bmp"));
    first.trigger("UlozitJako");
    m_dialogs->nextName = m_dir.filePath(QStringLiteral("second.bmp"));
    second.trigger("UlozitJako");
    first.trigger("UlozitJako");
    // Each window's first save dialog starts at "Errors.bmp" and then remembers only the path
    // chosen in that window.
    QCOMPARE(m_dialogs->requests[0].start, QStringLiteral("Errors.bmp"));
    QCOMPARE(m_dialogs->requests[1].start, QStringLiteral("Errors.bmp"));
    QCOMPARE(m_dialogs->requests[2].start, m_dir.filePath(QStringLiteral("first.bmp")));
    QCOMPARE(QImage(m_dir.filePath(QStringLiteral("second.bmp"))).size(), QSize(4, 3));
}

void TestErrorsForm::secondWindowPaintsInsideFirstsPass()
{
    for (int i = 0; i < 30; ++i)
        addPoints(m_source.points, { { i % 4, (i / 4) % 3, 1 } });
    OpenedWindow first(m_source);
    std::unique_ptr<OpenedWindow> second;
    QStringList order;
    // A second window is opened from inside the first one's pass with index 2.
    QObject::connect(first.form, &TErrorsForm::paintingPass, first.form, [&](qsizetype index) {
        if (index == 2 && !second) {
            second = std::make_unique<OpenedWindow>(m_source);
            QObject::connect(second->form, &TErrorsForm::paintingFinished, second->form,
                [&order] { order << QStringLiteral("second"); });
        }
    });
    QObject::connect(first.form, &TErrorsForm::paintingFinished, first.form,
        [&order] { order << QStringLiteral("first"); });
    QVERIFY(first.waitPainted());
    // The second window finishes before the first resumes, and with the same points it makes as
    // many passes.
    QCOMPARE(order, QStringList({ QStringLiteral("second"), QStringLiteral("first") }));
    QCOMPARE(second->passes.size(), first.passes.size());
}

void TestErrorsForm::closingDuringPaintingHidesAtOnceAndDeletesAfter()
{
    for (int i = 0; i < 200; ++i)
        addPoints(m_source.points, { { i % 4, (i / 4) % 3, 1 } });
    OpenedWindow window(m_source);
    OpenedWindow other(m_source);
    bool hiddenAtOnce = false;
    bool aliveInPass = false;
    // The window is closed in its pass with index 10. It must hide at once, and must still exist
    // after the processEvents that follows, since the pass has not returned yet.
    QObject::connect(window.form, &TErrorsForm::paintingPass, window.form, [&](qsizetype index) {
        if (index != 10)
            return;
        window.form->close();
        hiddenAtOnce = !window.form->isVisible();
        QCoreApplication::processEvents(); // the painting has not returned yet
        aliveInPass = !window.form.isNull();
    });
    QTRY_VERIFY(window.form.isNull());
    QVERIFY(hiddenAtOnce);
    QVERIFY(aliveInPass);
    // The painting ends with one paintingFinished and eleven passes, those with indices 0 to 10.
    QCOMPARE(window.finished.size(), 1);
    QCOMPARE(window.passes.size(), 11); // no pass after the close
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QVERIFY(other.waitPainted());
    other.trackBar()->setValue(200);
    // The other window is unaffected: 4 × 3 at 200 % is 8 × 6.
    QCOMPARE(other.box()->shownSize(), QSize(8, 6));
}

// A zoom to fit is how the whole map is looked over; its marked frame is made ahead of it.
void TestErrorsForm::fitFrameIsReadyAfterPaintingAndResize()
{
    // A 3000 × 2000 terrain, so the fit zoom lies well below 100 %.
    m_source.path = terrain(colourPicture({ 3000, 2000 }, White), QStringLiteral("large.bmp"));
    m_source.unmatched = BlueValue;
    addPoints(m_source.points, { { 10, 10, 1 }, { 1500, 1000, 1 }, { 2999, 1999, 1 } });
    OpenedWindow window(m_source);
    QVERIFY(window.waitPainted());
    auto *fit = window.form->findChild<QAction *>(QStringLiteral("FitToWindow"));
    // First at the opening size (the invalid QSize skips the resize), then after a resize that
    // needs a new fit zoom.
    for (const QSize size : { QSize(), QSize(1200, 900) }) {
        if (size.isValid())
            window.form->resize(size);
        QTRY_VERIFY(window.box()->isPreparedFrameReady());
        const int prepared = window.box()->preparedZoom();
        // The zoom is set to 100 first, so triggering fit must change the value to the prepared
        // zoom.
        window.trackBar()->setValue(100);
        fit->trigger();
        QCOMPARE(window.trackBar()->value(), prepared);
    }
}

void TestErrorsForm::closingWhileFitFrameIsMadeIsSafe()
{
    m_source.path = terrain(colourPicture({ 3000, 2400 }, White), QStringLiteral("large.bmp"));
    for (int i = 0; i < 3000; ++i)
        addPoints(m_source.points, { { i, (i * 7) % 2400, 2 } });
    OpenedWindow window(m_source);
    QVERIFY(window.waitPainted());
    window.form->resize(1900, 1400); // a new fit zoom, whose frame is made at once
    // The close comes right after the resize, while the fit frame may still be in the making.
    window.form->close();
    QTRY_VERIFY(window.form.isNull());
}

void TestErrorsForm::closingBeforePaintingPaintsNothing()
{
    // Closed before the event loop runs, the window makes no pass and shows no error.
    addPoints(m_source.points, { { 0, 0, 1 } });
    OpenedWindow window(m_source);
    window.form->close();
    QTRY_VERIFY(window.form.isNull());
    QVERIFY(window.passes.isEmpty());
    QVERIFY(m_dialogs->errors.isEmpty());
}

void TestErrorsForm::closeAllEndsEveryWindow()
{
    for (int i = 0; i < 100; ++i)
        addPoints(m_source.points, { { i % 4, (i / 4) % 3, 1 } });
    OpenedWindow idle(m_source);
    QVERIFY(idle.waitPainted());
    OpenedWindow painting(m_source);
    // closeAll is called from inside the pass with index 3. It ends both the idle window and the
    // painting one, and the painting stops after passes 0 to 3.
    QObject::connect(painting.form, &TErrorsForm::paintingPass, painting.form, [](qsizetype index) {
        if (index == 3)
            TErrorsForm::closeAll();
    });
    QTRY_VERIFY(idle.form.isNull() && painting.form.isNull());
    QCOMPARE(painting.passes.size(), 4);
}

// At 8 % a single painted pixel would mostly be sampled away; each fault gets its square.
void TestErrorsForm::markersBelowFullSizeShowEveryFault()
{
    m_source.path = terrain(colourPicture({ 1000, 800 }, White), QStringLiteral("wide.bmp"));
    m_source.unmatched = BlueValue;
    m_source.critical = RedValue;
    const QList<std::tuple<int, int, int>> faults
        = { { 0, 0, 2 }, { 999, 799, 1 }, { 513, 207, 2 }, { 77, 650, 1 }, { 401, 402, 2 } };
    addPoints(m_source.points, faults);
    OpenedWindow window(m_source);
    QVERIFY(window.waitMarked());
    window.trackBar()->setValue(8);
    const QImage view = window.box()->viewport()->grab().toImage();
    for (const auto &[x, y, kind] : faults) {
        const QPointF shown = window.box()->mapToView(QPointF(x, y));
        // The floor of the mapped position gives the shown pixel that contains the fault's corner.
        const QPoint at(int(std::floor(shown.x())), int(std::floor(shown.y())));
        const QRgb expected = kind == 1 ? qRgb(0, 0, 255) : qRgb(255, 0, 0);
        for (const QPoint &offset : { QPoint(0, 0), QPoint(1, 1), QPoint(-1, -1) }) {
            const QPoint inView = at + offset;
            // Only shown pixels that lie on the picture are checked, so the corner faults are not
            // tested outside it.
            if (window.box()->pixelAt(inView))
                QVERIFY2(view.pixel(inView) == expected,
                    qPrintable(QStringLiteral("%1,%2 at %3,%4")
                                   .arg(x)
                                   .arg(y)
                                   .arg(inView.x())
                                   .arg(inView.y())));
        }
    }
}

void TestErrorsForm::newRunIsShownOnRequestKeepingTheView()
{
    m_source.path = terrain(colourPicture({ 400, 300 }, White), QStringLiteral("map.bmp"));
    addPoints(m_source.points, { { 10, 10, 2 } });
    OpenedWindow window(m_source);
    QVERIFY(window.waitPainted());
    QVERIFY(window.activate());
    window.trackBar()->setValue(250);
    // Zoom 250 centred on 200,150; the view centre in picture coordinates is kept for comparison
    // after the reload.
    window.box()->centreOnPixel({ 200, 150 });
    const QPointF centre
        = window.box()->mapToImage(QRectF(window.box()->viewport()->rect()).center());
    auto *button = window.form->findChild<QPushButton *>(QStringLiteral("NewRunButton"));
    // The new-run button stays hidden until a new run comes.
    QVERIFY(!button->isVisible());

    m_source.points.clear();
    addPoints(m_source.points, { { 20, 20, 2 } });
    ++m_source.run;
    TErrorsForm::noteNewRun();
    QVERIFY(window.form->windowTitle().endsWith(TErrorsForm::EarlierRunSuffix));
    QVERIFY(button->isVisible());

    window.finished.clear();
    // F5 repaints with the present points. The old point at 10,10 turns white again, so the
    // terrain is loaded anew rather than painted over.
    QTest::keyClick(window.form->windowHandle(), Qt::Key_F5);
    QVERIFY(window.waitPainted());
    QCOMPARE(window.form->windowTitle(), Caption + QStringLiteral(" (250%)"));
    QVERIFY(!button->isVisible());
    QVERIFY(window.form->showsPresentPoints());
    QCOMPARE(window.pixel(20, 20), qRgb(0, 0, 0));
    QCOMPARE(window.pixel(10, 10), White);
    QCOMPARE(window.box()->zoom(), 250);
    const QPointF after
        = window.box()->mapToImage(QRectF(window.box()->viewport()->rect()).center());
    // The zoom and the view's centre, within one picture pixel, survive the repaint.
    QVERIFY2((after - centre).manhattanLength() < 1.0, "the view keeps its centre");
}

void TestErrorsForm::statusBarDescribesThePointedPixel_data()
{
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QString>("expected");
    // Fields are separated by four spaces: position, terrain colour, altitude colour, then the
    // faults.
    QTest::addRow("clean") << QPoint(0, 2)
                           << "0, 2    terrain 255,255,255    altitude 0,255,0    no fault";
    QTest::addRow("critical") << QPoint(1, 0)
                              << "1, 0    terrain 255,255,255    altitude 0,255,0    critical";
    QTest::addRow("unmatched") << QPoint(2, 0)
                               << "2, 0    terrain 255,255,255    altitude 0,255,0    unmatched";
    QTest::addRow("Wrong Z 35") << QPoint(3, 0)
                                << "3, 0    terrain 255,255,255    altitude 0,153,0    Wrong Z 35";
    // Pixel 3,1 holds two critical points, yet "critical" is named only once, before the other
    // fault.
    QTest::addRow("Wrong Z 35 and critical") << QPoint(
        3, 1) << "3, 1    terrain 255,255,255    altitude 0,153,0    critical, Wrong Z 35";
}

void TestErrorsForm::statusBarDescribesThePointedPixel()
{
    QFETCH(QPoint, pixel);
    QFETCH(QString, expected);
    QImage altitude = colourPicture({ 4, 3 }, qRgb(0, 255, 0));
    altitude.setPixel(3, 0, qRgb(0, 153, 0));
    altitude.setPixel(3, 1, qRgb(0, 153, 0));
    RunSummary summary;
    // The run summary gets the terrain and a separate altitude bitmap whose column 3 is darker in
    // its first two rows.
    summary.start(pathFromText(m_source.path),
        pathFromText(terrain(altitude, QStringLiteral("altitude.bmp"))));
    m_source.summary = &summary;
    addPoints(m_source.points, { { 1, 0, 2 }, { 2, 0, 1 }, { 3, 0, 2 }, { 3, 1, 2 }, { 3, 1, 2 } });
    OpenedWindow window(m_source);
    QVERIFY(window.waitPainted());
    window.trackBar()->setValue(500);
    // At 500 % each picture pixel is shown 5 × 5, and aiming at pixel + 0.5 hits its middle, away
    // from the rounding at its edges.
    const QPoint at = window.box()->mapToView(QPointF(pixel) + QPointF(0.5, 0.5)).toPoint();
    QMouseEvent move(QEvent::MouseMove, at, window.box()->viewport()->mapToGlobal(at), Qt::NoButton,
        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(window.box()->viewport(), &move);
    QCOMPARE(window.form->findChild<QLabel *>(QStringLiteral("PointerText"))->text(), expected);
}

// The pointer's status and tooltip name the bitmaps and faults in the session's language, and
// a bitmap that cannot be loaded says so with the system's reason in it too.
void TestErrorsForm::speaksCzechInACzechSession()
{
    // Installs the Czech translations for this test only; they are removed and the locale reset
    // when it goes.
    const test::SessionLanguage czech(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    QVERIFY(czech.installedAny());
    RunSummary summary;
    summary.start(pathFromText(m_source.path),
        pathFromText(
            terrain(colourPicture({ 4, 3 }, qRgb(0, 255, 0)), QStringLiteral("altitude.bmp"))));
    m_source.summary = &summary;
    addPoints(m_source.points, { { 1, 0, 2 } });
    OpenedWindow window(m_source);
    QVERIFY(window.waitPainted());
    window.trackBar()->setValue(500);
    QWidget *view = window.box()->viewport();
    const QPoint at = window.box()->mapToView(QPointF(1.5, 0.5)).toPoint();
    QMouseEvent move(
        QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    QCOMPARE(window.form->findChild<QLabel *>(QStringLiteral("PointerText"))->text(),
        QStringLiteral("1, 0    terén 255,255,255    výška 0,255,0    kritická"));
    QHelpEvent help(QEvent::ToolTip, at, view->mapToGlobal(at));
    QApplication::sendEvent(view, &help);
    QTRY_VERIFY(QToolTip::isVisible());
    // The tooltip gives position, terrain and fault on separate lines, without the altitude.
    QCOMPARE(QToolTip::text(), QStringLiteral("1, 0\nterén 255,255,255\nkritická"));

    m_source.path = m_dir.filePath(QStringLiteral("moved away.bmp"));
    OpenedWindow missing(m_source);
    QVERIFY(missing.waitPainted());
    // The error for a missing terrain is in Czech, and so is the system's reason in it.
    QCOMPARE(m_dialogs->errors,
        QStringList {
            QStringLiteral("Nelze načíst %1: Soubor nebo složka neexistuje").arg(m_source.path) });
}

void TestErrorsForm::zoomShortcutsMoveTheTrackBar_data()
{
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<int>("zoom");
    // The 1000 x 800 picture fits the 639 x 416 view at 52 % (the height decides).
    QTest::addRow("fit to window") << QKeySequence(Qt::CTRL | Qt::Key_0) << 52;
    // Ctrl+1 sets exactly 100 %.
    QTest::newRow("100 %") << QKeySequence(Qt::CTRL | Qt::Key_1) << 100;
    // From 200 %, between two rungs of the zoom's ladder, to the rung above or below.
    QTest::addRow("zoom in") << QKeySequence(Qt::CTRL | Qt::Key_Plus) << 244;
    // Ctrl+= gives the same step as Ctrl++, so zooming in needs no Shift.
    QTest::addRow("zoom in, without Shift") << QKeySequence(Qt::CTRL | Qt::Key_Equal) << 244;
    QTest::addRow("zoom out") << QKeySequence(Qt::CTRL | Qt::Key_Minus) << 195;
}

void TestErrorsForm::zoomShortcutsMoveTheTrackBar()
{
    QFETCH(QKeySequence, keys);
    QFETCH(int, zoom);
    m_source.path = terrain(colourPicture({ 1000, 800 }, White), QStringLiteral("wide.bmp"));
    OpenedWindow window(m_source);
    QVERIFY(window.waitPainted());
    QVERIFY(window.activate());
    window.trackBar()->setValue(200);
    QTest::keySequence(window.form->windowHandle(), keys);
    QCOMPARE(window.trackBar()->value(), zoom);
    QCOMPARE(window.box()->zoom(), zoom);
    QCOMPARE(window.form->windowTitle(), Caption + QStringLiteral(" (%1%)").arg(zoom));
    // Each command is in the context menu with its key, so it can be found there.
    const auto *menu = window.form->findChild<QMenu *>(QStringLiteral("PravyStisk"));
    const QList<QAction *> actions = menu->actions();
    // Each shortcut must also appear on an action in the context menu.
    QVERIFY(std::any_of(actions.begin(), actions.end(),
        [&](const QAction *action) { return action->shortcuts().contains(keys); }));
}

void TestErrorsForm::goToCentresTheGivenPixel()
{
    m_source.path = terrain(colourPicture({ 1000, 800 }, White), QStringLiteral("wide.bmp"));
    OpenedWindow window(m_source);
    QVERIFY(window.waitPainted());
    QVERIFY(window.activate());
    // The answerer stays alive across the key press, so it fills the dialog that Ctrl+G opens.
    const GoToAnswerer answerer(QStringLiteral("500, 300"));
    QTest::keyClick(window.form->windowHandle(), Qt::Key_G, Qt::ControlModifier);
    QCOMPARE(window.box()->marker(), std::optional<QPoint>(QPoint(500, 300)));
    const QPointF centre
        = window.box()->mapToImage(QRectF(window.box()->viewport()->rect()).center());
    // The view centres on the middle of pixel 500,300, within 2 picture pixels.
    QVERIFY((centre - QPointF(500.5, 300.5)).manhattanLength() < 2.0);
}

void TestErrorsForm::goToOutsideThePictureSaysSoAndStays_data()
{
    QTest::addColumn<QString>("answer");
    // The picture is 1000 x 800: columns 0 to 999, rows 0 to 799.
    QTest::addRow("column at the width") << QStringLiteral("1000, 5");
    QTest::addRow("row at the height") << QStringLiteral("5, 800");
    QTest::addRow("negative column") << QStringLiteral("-1, 5");
    QTest::addRow("one number") << QStringLiteral("5");
    QTest::addRow("no number") << QStringLiteral("centre");
    // A number too large for an int is refused like any other bad answer.
    QTest::addRow("beyond any integer") << QStringLiteral("99999999999, 5");
}

void TestErrorsForm::goToOutsideThePictureSaysSoAndStays()
{
    QFETCH(QString, answer);
    m_source.path = terrain(colourPicture({ 1000, 800 }, White), QStringLiteral("wide.bmp"));
    OpenedWindow window(m_source);
    QVERIFY(window.waitPainted());
    QVERIFY(window.activate());
    window.trackBar()->setValue(250);
    window.box()->centreOnPixel({ 200, 150 });
    const auto centre = [&window] {
        return window.box()->mapToImage(QRectF(window.box()->viewport()->rect()).center());
    };
    const QPointF before = centre();

    const GoToAnswerer answerer(answer);
    QTest::keyClick(window.form->windowHandle(), Qt::Key_G, Qt::ControlModifier);
    QCOMPARE(m_dialogs->errors.size(), 1);
    // The message quotes the answer as typed and gives the picture's size.
    QCOMPARE(m_dialogs->errors[0],
        QStringLiteral("\"%1\" is no pixel of the picture: give a column and a row inside "
                       "1000 x 800.")
            .arg(answer));
    // A refused answer sets no marker and leaves the zoom and the centre as they were.
    QCOMPARE(window.box()->marker(), std::nullopt);
    QCOMPARE(window.box()->zoom(), 250);
    QCOMPARE(centre(), before);
}

void TestErrorsForm::pointsFromFullSizeUpAreAsPainted_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<bool>("marked");
    // Only below 100 % do the fault markers spread colour beyond the fault's own pixel.
    QTest::newRow("99 %, marked") << 99 << true;
    QTest::newRow("100 %") << 100 << false;
    QTest::newRow("250 %") << 250 << false;
    QTest::newRow("500 %") << 500 << false;
}

// Below 100 % a fault's square spreads its colour to the shown pixels around it; from 100 %
// up every shown pixel is the picture pixel under it, as painted, and nothing more.
void TestErrorsForm::pointsFromFullSizeUpAreAsPainted()
{
    QFETCH(int, zoom);
    QFETCH(bool, marked);
    m_source.path = terrain(colourPicture({ 60, 40 }, White), QStringLiteral("small.bmp"));
    m_source.critical = RedValue;
    m_source.unmatched = BlueValue;
    const QList<std::tuple<int, int, int>> faults = { { 10, 10, 2 }, { 30, 20, 1 } };
    addPoints(m_source.points, faults);
    OpenedWindow window(m_source);
    QVERIFY(window.waitMarked());
    window.trackBar()->setValue(zoom);
    const QImage view = window.box()->viewport()->grab().toImage();
    // At 99 % the four shown pixels around each fault take its colour.
    if (marked) {
        for (const auto &[x, y, kind] : faults) {
            const QPointF shown = window.box()->mapToView(QPointF(x, y));
            const QPoint centre(int(std::floor(shown.x())), int(std::floor(shown.y())));
            for (const QPoint &offset :
                { QPoint(-1, 0), QPoint(1, 0), QPoint(0, -1), QPoint(0, 1) })
                QCOMPARE(
                    view.pixel(centre + offset), kind == 1 ? qRgb(0, 0, 255) : qRgb(255, 0, 0));
        }
        return;
    }
    // From 100 % up, every shown pixel must equal the picture pixel under it. The count stops the
    // loop from passing with no pixel shown.
    int shownPixels = 0;
    for (int y = 0; y < view.height(); ++y) {
        for (int x = 0; x < view.width(); ++x) {
            const std::optional<QPoint> pixel = window.box()->pixelAt(QPointF(x, y));
            if (!pixel)
                continue;
            ++shownPixels;
            QVERIFY2(view.pixel(x, y) == window.pixel(pixel->x(), pixel->y()),
                qPrintable(QStringLiteral("view %1,%2 shows picture pixel %3,%4")
                               .arg(x)
                               .arg(y)
                               .arg(pixel->x())
                               .arg(pixel->y())));
        }
    }
    QVERIFY(shownPixels > 0);
    QCOMPARE(window.pixel(10, 10), qRgb(255, 0, 0));
    QCOMPARE(window.pixel(30, 20), qRgb(0, 0, 255));
}

void TestErrorsForm::markerShowsOnGroundOfItsOwnColour_data()
{
    QTest::addColumn<QRgb>("colour");
    QTest::addColumn<QRgb>("ring");
    // The ring is drawn in the colour opposite the ground, so the point stays visible.
    QTest::addRow("black on black") << qRgb(0, 0, 0) << White;
    QTest::addRow("white on white") << White << qRgb(0, 0, 0);
}

// A point painted in the ground's own colour is still found at fit zoom by its ring.
void TestErrorsForm::markerShowsOnGroundOfItsOwnColour()
{
    QFETCH(QRgb, colour);
    QFETCH(QRgb, ring);
    m_source.path = terrain(colourPicture({ 1000, 800 }, colour), QStringLiteral("plain.bmp"));
    // The critical colour value is built as 0x00BBGGRR from the ground colour, so the point is
    // painted in that very colour.
    m_source.critical = std::int32_t(qRed(colour) | qGreen(colour) << 8 | qBlue(colour) << 16);
    addPoints(m_source.points, { { 500, 400, 2 } });
    OpenedWindow window(m_source);
    QVERIFY(window.waitMarked());
    window.trackBar()->setValue(8);
    const QImage view = window.box()->viewport()->grab().toImage();
    const QPointF shown = window.box()->mapToView(QPointF(500, 400));
    const QPoint centre(int(std::floor(shown.x())), int(std::floor(shown.y())));
    // The fault's pixel shows its own colour, the ring lies 2 shown pixels away, and 3 pixels away
    // is ground again.
    QCOMPARE(view.pixel(centre), colour);
    for (const QPoint &offset :
        { QPoint(-2, 0), QPoint(2, 0), QPoint(0, -2), QPoint(0, 2), QPoint(2, 2) })
        QCOMPARE(view.pixel(centre + offset), ring);
    QCOMPARE(view.pixel(centre + QPoint(3, 0)), colour);
}

// Many faults close together are drawn from coarser blocks when seen from afar; each fault's
// own shown pixel still takes a fault's colour, and a lone fault keeps its square.
void TestErrorsForm::denseFaultsAreMarkedFromAfar()
{
    m_source.path = terrain(colourPicture({ 400, 300 }, White), QStringLiteral("dense.bmp"));
    m_source.unmatched = BlueValue;
    m_source.critical = RedValue;
    QList<std::tuple<int, int, int>> faults;
    // A grid of faults 3 pixels apart, from 30 to 147 across and 20 to 137 down: 40 × 40 = 1600
    // faults whose kinds alternate.
    for (int y = 20; y < 140; y += 3) {
        for (int x = 30; x < 150; x += 3)
            faults.append({ x, y, (x + y) % 2 + 1 });
    }
    const QList<std::tuple<int, int, int>> lone
        = { { 390, 290, 2 }, { 301, 37, 1 }, { 250, 250, 2 }, { 5, 297, 1 } };
    faults += lone;
    addPoints(m_source.points, faults);
    OpenedWindow window(m_source);
    QVERIFY(window.waitMarked());
    window.trackBar()->setValue(8);
    const QImage view = window.box()->viewport()->grab().toImage();
    const auto shownPixel = [&window](int x, int y) {
        const QPointF shown = window.box()->mapToView(QPointF(x, y));
        return QPoint(int(std::floor(shown.x())), int(std::floor(shown.y())));
    };
    // Each dense fault's shown pixel must be red or blue; either counts, since a coarse block may
    // take a neighbour's kind.
    for (const auto &[x, y, kind] : faults) {
        const QRgb shown = view.pixel(shownPixel(x, y));
        QVERIFY2(shown == qRgb(255, 0, 0) || shown == qRgb(0, 0, 255),
            qPrintable(QStringLiteral("%1,%2 shows %3").arg(x).arg(y).arg(shown, 0, 16)));
    }
    // Each lone fault keeps its square: the four diagonal neighbours of its shown pixel take its
    // own colour.
    for (const auto &[x, y, kind] : lone) {
        for (const QPoint &offset :
            { QPoint(-1, -1), QPoint(1, 1), QPoint(-1, 1), QPoint(1, -1) }) {
            const QPoint at = shownPixel(x, y) + offset;
            if (window.box()->pixelAt(at))
                QCOMPARE(view.pixel(at), kind == 1 ? qRgb(0, 0, 255) : qRgb(255, 0, 0));
        }
    }
}

/** A 2000 x 1500 map with enough points that their markers take a while to index. */
void TestErrorsForm::useManyPoints()
{
    m_source.path = terrain(colourPicture({ 2000, 1500 }, White), QStringLiteral("map.bmp"));
    // 200000 critical points spread with steps of 7 and 13; point 1, for example, lies at 7,13.
    for (int i = 0; i < 200000; ++i)
        addPoints(m_source.points, { { (i * 7) % 2000, (i * 13) % 1500, 2 } });
}

// The markers are indexed beside the event loop after the painting; a new painting asked for
// meanwhile must end with its own markers only, whenever the earlier index comes.
void TestErrorsForm::markersOfAnEarlierPaintingStayAway()
{
    useManyPoints();
    OpenedWindow window(m_source);
    QVERIFY(window.waitPainted());

    // A new run with one point, announced to the window right after its painting, while the
    // markers of the old points may still be indexed.
    m_source.points.clear();
    addPoints(m_source.points, { { 1, 1, 1 } });
    ++m_source.run;
    TErrorsForm::noteNewRun();
    // Both spies are emptied, so the waits see only the signals of the F5 painting.
    window.finished.clear();
    window.marked.clear();
    QTest::keyClick(window.form->windowHandle(), Qt::Key_F5);
    QVERIFY(window.waitMarked());

    // At 1,1 there is exactly one marker, the new point's, and none is left at 7,13, where old
    // point 1 lay.
    QCOMPARE(window.box()->faultMarkers().at(1, 1).size(), std::size_t(1));
    QVERIFY(window.box()->faultMarkers().at(7, 13).empty());
}

void TestErrorsForm::closingWhileMarkersAreIndexedIsSafe()
{
    useManyPoints();
    OpenedWindow window(m_source);
    QVERIFY(window.waitPainted());
    // The window closes while the markers of its 200000 points may still be indexed, and must then
    // be deleted.
    window.form->close();
    QTRY_VERIFY(window.form.isNull());
}

// QTEST_MAIN makes a QApplication, which the windows, dialogs and tooltips need.
QTEST_MAIN(TestErrorsForm)
#include "tst_errorsform.moc"
