/*
 * Qt Test cases for finding points in the errors window. Each test gets a fresh fake errors source
 * backed by a white bitmap in a temporary directory. The test opens the window through the local
 * Window helper, which owns the form and spies on its paintingFinished signal, and waits for a
 * paint. It then drives the window with showPixel, F3 key clicks, Ctrl+wheel events or tooltip
 * help events. Finally it checks the zoom, track bar, caption, centring and marker that result.
 */
#include "FakeDialogs.h"
#include "FakeErrorsSource.h"
#include "ViewerFixtures.h"
#include "check/ErrorPointList.h"
#include "check/RunSummary.h"
#include "support/PathText.h"
#include "viewer/ErrorsForm.h"
#include "viewer/ErrorsSource.h"
#include "viewer/ImageBox.h"

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>

#include <cmath>
#include <memory>

using namespace mapvet;
using namespace mapvet::test;

namespace {

// Background of every generated picture; the full-zoom test reads it back to show the marker is
// not painted into the image.
constexpr QRgb White = qRgb(255, 255, 255);
// The same colours in the integer form that ReportCatalog::add takes, built with colourValueOf.
constexpr std::int32_t RedValue = colourValueOf(255, 0, 0);
constexpr std::int32_t GreenValue = colourValueOf(0, 255, 0);
constexpr std::int32_t WhiteValue = colourValueOf(255, 255, 255);
// Expected window title prefix; the zoom follows in brackets, e.g. " (500%)".
const QString Caption = QStringLiteral("Mapvet Checker - Errors");

/** An errors window that is deleted with the helper. */
class Window
{
public:
    // The spy is connected in the constructor, so a paint that finishes before waitPainted is
    // called is still recorded.
    explicit Window(ErrorsSource &source)
        : form(TErrorsForm::open(source, nullptr))
        , finished(form.data(), &TErrorsForm::paintingFinished)
    {
    }
    // QPointer turns null if the form was already destroyed, in which case this deletes nothing.
    ~Window() { delete form.data(); }
    Window(const Window &) = delete;
    Window &operator=(const Window &) = delete;

    // Returns at once if any paint has been recorded, otherwise waits up to 30 seconds; the spy is
    // never cleared, so after the first paint every later call returns true without waiting.
    bool waitPainted() { return !finished.isEmpty() || finished.wait(30000); }
    // Both children are looked up by object name on every call, so each call sees the current
    // widget.
    ImageBox *box() const { return form->findChild<ImageBox *>(QStringLiteral("Obrazek")); }
    QSlider *trackBar() const { return form->findChild<QSlider *>(QStringLiteral("TrackBar")); }
    QPoint viewCentre() const { return box()->viewport()->rect().center(); }
    /**
     * Whether the middle of pixel lies at the middle of the view, within a screen pixel: at
     * 100 % the view's middle falls between two pixels.
     */
    bool isCentred(QPoint pixel) const
    {
        // Maps the pixel's centre (+0.5) into view coordinates and subtracts the viewport's centre
        // as a QRectF. For an 800-wide view that centre is 400.0, whereas QRect::center would give
        // 399.
        const QPointF off = box()->mapToView(QPointF(pixel) + QPointF(0.5, 0.5))
            - QRectF(box()->viewport()->rect()).center();
        // Allows one screen pixel of slack on each axis.
        return std::abs(off.x()) <= 1.0 && std::abs(off.y()) <= 1.0;
    }
    void press(int key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(form->windowHandle(), Qt::Key(key), modifiers);
    }
    void ctrlWheel(int angle, QPoint at)
    {
        QWidget *view = box()->viewport();
        // No pixel delta, only an angle delta on the vertical axis (120 per notch), with Ctrl held
        // and no inversion; the event goes straight to the viewport.
        QWheelEvent wheel(at, view->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
            Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &wheel);
    }
    QString tipAt(QPoint at)
    {
        QWidget *view = box()->viewport();
        // A synthetic ToolTip help event at a viewport position. The result is empty whenever no
        // tooltip ends up visible.
        QHelpEvent help(QEvent::ToolTip, at, view->mapToGlobal(at));
        QApplication::sendEvent(view, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }

    QPointer<TErrorsForm> form;
    QSignalSpy finished;
};

} // namespace

/**
 * Finding points in the errors window: a pixel shown on request, stepping with F3 and
 * Shift+F3, Ctrl+wheel zoom at the pointer and the tooltip over a pixel.
 */
class TestErrorsNavigation : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void shownPixelLandsInTheMiddleAtFullZoom_data();
    void shownPixelLandsInTheMiddleAtFullZoom();
    void markerStaysUntilTheNextClick();
    void stepsThroughThePointsInListOrder_data();
    void stepsThroughThePointsInListOrder();
    void stepCommandsStandBesideSaveAs();
    void ctrlWheelZoomsAroundThePointer_data();
    void ctrlWheelZoomsAroundThePointer();
    void tooltipDescribesThePixel_data();
    void tooltipDescribesThePixel();

private:
    // Each member is rebuilt by init and released by cleanup, so no state carries over between
    // test functions.
    std::unique_ptr<FakeDialogs> m_dialogs;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakeErrorsSource> m_source;
    /** The last run's summary the source hands over: its bitmaps and pairs. */
    std::unique_ptr<RunSummary> m_summary;
};

void TestErrorsNavigation::init()
{
    m_dialogs = std::make_unique<FakeDialogs>();
    m_dir = std::make_unique<QTemporaryDir>();
    m_summary = std::make_unique<RunSummary>();
    m_source = std::make_unique<FakeErrorsSource>();
    // The source only points at the summary, so the summary is created first and outlives it.
    m_source->summary = m_summary.get();
    // Default picture for most tests: 1000 × 800 white; the tooltip test replaces it with a
    // smaller one.
    m_source->path
        = bitmapFile(*m_dir, QStringLiteral("terrain.bmp"), colourPicture(QSize(1000, 800), White));
    // Fails the setup if bitmapFile could not produce the file.
    QVERIFY(!m_source->path.isEmpty());
}

void TestErrorsNavigation::cleanup()
{
    // Releases the source before the summary it points to, and the temporary directory after both.
    m_source.reset();
    m_summary.reset();
    m_dir.reset();
    m_dialogs.reset();
}

void TestErrorsNavigation::shownPixelLandsInTheMiddleAtFullZoom_data()
{
    QTest::addColumn<bool>("beforePainting");
    QTest::addColumn<QPoint>("pixel");
    // The first row calls showPixel while the first paint is still pending; the second waits for
    // the paint first.
    QTest::newRow("asked before the window paints") << true << QPoint(700, 500);
    QTest::newRow("asked of an idle window") << false << QPoint(123, 456);
}

void TestErrorsNavigation::shownPixelLandsInTheMiddleAtFullZoom()
{
    QFETCH(bool, beforePainting);
    QFETCH(QPoint, pixel);
    Window window(*m_source);
    if (!beforePainting)
        QVERIFY(window.waitPainted());

    window.form->showPixel(pixel);
    QVERIFY(window.waitPainted());

    // Track bar, box and caption must agree; the caption check means PixelZoom is shown as 500 %.
    QCOMPARE(window.trackBar()->value(), TErrorsForm::PixelZoom);
    QCOMPARE(window.box()->zoom(), TErrorsForm::PixelZoom);
    QCOMPARE(window.form->windowTitle(), Caption + QStringLiteral(" (500%)"));
    QVERIFY(window.isCentred(pixel));
    // The marker sits on the exact pixel that was asked for.
    QCOMPARE(window.box()->marker(), std::optional<QPoint>(pixel));
    // The marker is drawn in the view, not into the picture.
    QCOMPARE(window.box()->picture().image().pixel(pixel), White);
}

void TestErrorsNavigation::markerStaysUntilTheNextClick()
{
    Window window(*m_source);
    QVERIFY(window.waitPainted());
    window.form->showPixel(QPoint(400, 300));
    QVERIFY(window.box()->marker());

    // Changing the zoom alone keeps the marker; only the mouse click below clears it.
    window.trackBar()->setValue(300);
    QVERIFY(window.box()->marker());
    QTest::mouseClick(window.box()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));

    QCOMPARE(window.box()->marker(), std::nullopt);
}

void TestErrorsNavigation::stepsThroughThePointsInListOrder_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QList<QPoint>>("centred");
    const int next = Qt::Key_F3;
    // A negative key code stands for Shift+F3; the test strips the sign and adds the modifier.
    const int previous = -Qt::Key_F3; // Shift+F3
    // Four presses over four entries: the duplicated 400,300 is visited once, so the fourth press
    // wraps to the first.
    QTest::newRow("forward, the repeated pixel once, round to the start")
        << QList<int> { next, next, next, next }
        << QList<QPoint> { { 400, 300 }, { 500, 400 }, { 350, 250 }, { 400, 300 } };
    // With no current point, the first Shift+F3 goes to the last entry.
    QTest::newRow("backward starts at the end") << QList<int> { previous, previous,
        previous } << QList<QPoint> { { 350, 250 }, { 500, 400 }, { 400, 300 } };
    // The third press steps back from 500,400 to 400,300.
    QTest::newRow("back and forth") << QList<int> { next, next, previous }
                                    << QList<QPoint> { { 400, 300 }, { 500, 400 }, { 400, 300 } };
}

void TestErrorsNavigation::stepsThroughThePointsInListOrder()
{
    QFETCH(QList<int>, keys);
    QFETCH(QList<QPoint>, centred);
    // A "Wrong Z 35" pixel has two entries in a row: the critical line follows its own.
    for (const QPoint point :
        { QPoint(400, 300), QPoint(400, 300), QPoint(500, 400), QPoint(350, 250) })
        m_source->points.append(point.x(), point.y(), PointKind::Critical);
    Window window(*m_source);
    QVERIFY(window.waitPainted());

    for (qsizetype i = 0; i < keys.size(); ++i) {
        // After each press the expected point must be both centred and marked; the step index
        // labels a failure.
        window.press(std::abs(keys[i]), keys[i] < 0 ? Qt::ShiftModifier : Qt::NoModifier);
        QVERIFY2(window.isCentred(centred[i]), qPrintable(QString::number(i)));
        QCOMPARE(window.box()->marker(), std::optional<QPoint>(centred[i]));
    }
    // The window starts at 100 %, and no press may change it.
    QCOMPARE(window.box()->zoom(), 100); // stepping keeps the zoom
}

void TestErrorsNavigation::stepCommandsStandBesideSaveAs()
{
    Window window(*m_source);
    // The context menu is found by its object name. The separator's empty text and shortcut give
    // the " " entry in the expected list.
    auto *menu = window.form->findChild<QMenu *>(QStringLiteral("PravyStisk"));
    QStringList commands;
    for (const QAction *action : menu->actions())
        commands << action->text() + QLatin1Char(' ') + action->shortcut().toString();

    QCOMPARE(commands,
        QStringList({ QStringLiteral("Save as Ctrl+S"), QStringLiteral("Next error F3"),
            QStringLiteral("Previous error Shift+F3"), QStringLiteral(" "),
            QStringLiteral("Fit to window Ctrl+0"), QStringLiteral("Actual size (100 %) Ctrl+1"),
            QStringLiteral("Zoom in Ctrl++"), QStringLiteral("Zoom out Ctrl+-"),
            QStringLiteral("Go to… Ctrl+G"), QStringLiteral("Show the new run F5") }));
}

void TestErrorsNavigation::ctrlWheelZoomsAroundThePointer_data()
{
    QTest::addColumn<int>("startZoom");
    QTest::addColumn<int>("angle");
    QTest::addColumn<int>("zoom");
    // 100 × 1.25 = 125 per notch of 120.
    QTest::newRow("one notch in") << 100 << 120 << 125;
    // 100 × 1.25 × 1.25 = 156.25, shown as 156.
    QTest::newRow("two notches in") << 100 << 240 << 156;
    // 100 / 1.25 = 80.
    QTest::newRow("one notch out") << 100 << -120 << 80;
    // A 60 delta is under one notch and leaves 100.
    QTest::newRow("half a notch does nothing yet") << 100 << 60 << 100;
    // 2 × 1.25 = 2.5; 3 is expected, so the zoom does not stick at 2.
    QTest::newRow("small zooms still move") << 2 << 120 << 3;
    // 476 × 1.25² ≈ 744, capped at the track bar's 500.
    QTest::newRow("no further than the track bar") << 476 << 240 << 500;
    // 1 / 1.25 = 0.8, yet the zoom stays at 1.
    QTest::newRow("never to nothing") << 1 << -120 << 1;
}

void TestErrorsNavigation::ctrlWheelZoomsAroundThePointer()
{
    QFETCH(int, startZoom);
    QFETCH(int, angle);
    QFETCH(int, zoom);
    Window window(*m_source);
    QVERIFY(window.waitPainted());
    window.trackBar()->setValue(startZoom);
    // showPixel centres 500,400 at PixelZoom, so the next line sets startZoom again with that
    // point in view.
    window.form->showPixel(QPoint(500, 400));
    window.trackBar()->setValue(startZoom);
    // The pointer is placed off-centre so that zooming about the view centre would move the point
    // under it.
    const QPoint pointer = window.viewCentre() + QPoint(100, 60);
    const QPointF underPointer = window.box()->mapToImage(pointer);

    window.ctrlWheel(angle, pointer);

    // The wheel must update the track bar, the box and the caption together.
    QCOMPARE(window.trackBar()->value(), zoom);
    QCOMPARE(window.box()->zoom(), zoom);
    QCOMPARE(window.form->windowTitle(), Caption + QStringLiteral(" (%1%)").arg(zoom));
    if (zoom >= 100) {
        // Where the picture is larger than the view, the point under the pointer stays there.
        const QPointF after = window.box()->mapToImage(pointer);
        QVERIFY2(std::abs(after.x() - underPointer.x()) < 1.0
                && std::abs(after.y() - underPointer.y()) < 1.0,
            qPrintable(QStringLiteral("%1,%2 moved to %3,%4")
                           .arg(underPointer.x())
                           .arg(underPointer.y())
                           .arg(after.x())
                           .arg(after.y())));
    }
}

void TestErrorsNavigation::tooltipDescribesThePixel_data()
{
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QString>("tip");
    // Tip lines: position, terrain colour with its description, altitude colour with its
    // description, then the kind of the point.
    QTest::newRow("reported pair") << QPoint(
        3, 4) << QStringLiteral("3, 4\nterrain 255,0,0 ???\naltitude 0,255,0 land\ncritical");
    // 0,0 has white terrain over green altitude, which matches neither catalogue entry, so only
    // the terrain line shows.
    QTest::newRow("pixel without a report")
        << QPoint(0, 0) << QStringLiteral("0, 0\nterrain 255,255,255");
    // No tooltip at all outside the picture, so the result is an empty string.
    QTest::newRow("outside the picture") << QPoint(-3, 2) << QString();
}

void TestErrorsNavigation::tooltipDescribesThePixel()
{
    QFETCH(QPoint, pixel);
    QFETCH(QString, tip);
    // A 40 × 30 white terrain with one red pixel at 3,4, over an all-green altitude picture of the
    // same size.
    QImage terrain = colourPicture(QSize(40, 30), White);
    terrain.setPixel(3, 4, qRgb(255, 0, 0));
    m_source->path = bitmapFile(*m_dir, QStringLiteral("small-terrain.bmp"), terrain);
    const QString altitude = bitmapFile(*m_dir, QStringLiteral("small-altitude.bmp"),
        colourPicture(QSize(40, 30), qRgb(0, 255, 0)));
    const auto catalogue = ReportCatalog::create();
    m_summary->start(pathFromText(m_source->path), pathFromText(altitude));
    m_summary->count(
        catalogue->add(RedValue, "???", GreenValue, "land"), SummaryKind::Critical, 3, 4);
    // This entry is registered but never counted, and no pixel of the pictures has its colours.
    catalogue->add(WhiteValue, "other", RedValue, "???");
    m_source->points.append(3, 4, PointKind::Critical);
    Window window(*m_source);
    QVERIFY(window.waitPainted());

    // At 100 % a pixel covers one screen pixel, whose corner is where it maps to.
    QCOMPARE(window.tipAt(window.box()->mapToView(QPointF(pixel)).toPoint()), tip);
}

// QTEST_MAIN creates the application object and runs every private slot, with init and cleanup
// around each one.
QTEST_MAIN(TestErrorsNavigation)
#include "tst_errorsnavigation.moc"
