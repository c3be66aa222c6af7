/*
 * Drives ImageBox through its widget interface. Each test builds a LoadedBox, which writes a
 * picture as a BMP file in the test's temporary folder, loads it and shows it in a frameless box
 * whose viewport has an exact size. The test then applies zoom, scroll, keys, wheel or mouse
 * events and checks scroll values, coordinate mappings or grabbed viewport pixels. The drawing
 * tests work out each expected screen pixel on their own from the picture and the marker
 * positions, and compare pixel by pixel. The prepared-frame tests start background preparation
 * with setPreparedZoom, wait with QTRY_VERIFY until isPreparedFrameReady, and compare against a
 * box that drew the same state at once.
 */
#include "ViewerFixtures.h"
#include "viewer/FaultMarkers.h"
#include "viewer/ImageBox.h"

#include <QPainter>
#include <QScrollBar>
#include <QTest>

#include <map>
#include <memory>
#include <set>
#include <utility>

using namespace mapvet;
using namespace mapvet::test;

namespace {

// Fill colour of the default picture; the tests that read pixels pass their own picture instead.
constexpr QRgb Background = qRgb(10, 20, 30);

/** A box showing a picture of size loaded from a BMP file, laid out with a viewport of view. */
class LoadedBox
{
public:
    // Order matters: the frame and the scroll bars are switched off and the widget is resized and
    // shown before showPicture, so the viewport is exactly view; with a frame or visible scroll
    // bars the viewport would be smaller and the centring and scroll ranges the tests expect would
    // differ.
    LoadedBox(const QTemporaryDir &dir, QSize size, QSize view, QImage picture = QImage())
    {
        // When a picture is given, size is not used here.
        if (picture.isNull())
            picture = colourPicture(size, Background);
        QString error;
        BitmapPicture loadedPicture;
        // Every box writes the same file name in dir and loads it straight away; the result is
        // kept for loaded() so that the test can check it.
        m_loaded = loadedPicture.load(bitmapFile(dir, QStringLiteral("box.bmp"), picture), error);
        box.setFrameShape(QFrame::NoFrame);
        box.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        box.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        box.resize(view);
        box.show();
        // showPicture also resets zoom to 100 and scroll to 0, as showPictureResetsZoomAndScroll
        // checks.
        box.showPicture(std::move(loadedPicture));
    }

    bool loaded() const { return m_loaded; }
    // The scroll bars are hidden but still hold the scroll range and position.
    QPoint scroll() const
    {
        return { box.horizontalScrollBar()->value(), box.verticalScrollBar()->value() };
    }
    // QScrollBar clamps values to its range, so a position past the end lands on the maximum.
    void scrollTo(QPoint position)
    {
        box.horizontalScrollBar()->setValue(position.x());
        box.verticalScrollBar()->setValue(position.y());
    }

    ImageBox box;

private:
    bool m_loaded = false;
};

/** A picture of size in which neighbouring pixels differ, so that sampling errors show. */
QImage patternPicture(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        // Red follows x and green follows y, both modulo 256, so a horizontal or vertical sampling
        // error of under 256 pixels changes the colour; blue mixes both coordinates in coarser
        // steps.
        for (int x = 0; x < size.width(); ++x)
            picture.setPixel(x, y, qRgb(x % 256, y % 256, (x / 7 + y / 5) % 256));
    }
    return picture;
}

/** count markers scattered over a picture of size, in a few colours. */
FaultMarkerIndex scatteredMarkers(QSize size, int count, std::uint32_t seed)
{
    // Colours cycle through these three; with the seed they make the markers reproducible, so two
    // calls with the same arguments give the same markers.
    const QList<QRgb> colours = { qRgb(255, 0, 0), qRgb(0, 0, 255), qRgb(20, 20, 20) };
    std::vector<FaultMarker> markers;
    // Linear congruential step on the caller's seed that drops the low 8 bits; each call advances
    // the seed, so x, y and colour take three successive values.
    const auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8; };
    for (int i = 0; i < count; ++i) {
        // Coordinates are taken modulo the picture size, so every marker lies inside it; size must
        // not be empty.
        const int x = int(next() % std::uint32_t(size.width()));
        const int y = int(next() % std::uint32_t(size.height()));
        markers.push_back({ x, y, PointKind::Critical, colours[int(next() % 3)] });
    }
    return FaultMarkerIndex(markers, size);
}

// The pixels the viewport paints, converted to RGB32 so that two grabs compare pixel by pixel;
// grabbing renders the box in its current state.
QImage viewOf(const ImageBox &box)
{
    return box.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

/** The picture box: zoom, the mapping between view and picture, panning and drawing. */
class TestImageBox : public QObject
{
    Q_OBJECT

private slots:
    void shownSizeFollowsZoom_data();
    void shownSizeFollowsZoom();
    void mapsBetweenViewAndPicture_data();
    void mapsBetweenViewAndPicture();
    void zoomKeepsCentre();
    void showPictureResetsZoomAndScroll();
    void keysScroll_data();
    void keysScroll();
    void wheelScrolls_data();
    void wheelScrolls();
    void dragPansWithFourWayCursor();
    void drawsEveryShownPixelFromNearestPicturePixel_data();
    void drawsEveryShownPixelFromNearestPicturePixel();
    void marksFaultsOverTheShownPicture_data();
    void marksFaultsOverTheShownPicture();
    void preparedFrameEqualsDrawnFrame_data();
    void preparedFrameEqualsDrawnFrame();
    void destroyingDuringPreparationIsSafe();
    void editingDropsMarkersAndHoldsNewOnesBack();

private:
    // Shared by every test function; each LoadedBox writes its BMP file here.
    QTemporaryDir m_dir;
};

// Picture 7 x 3 scaled by zoom/100 and rounded: 250 gives 17.5 x 7.5, shown as 18 x 8; 33 gives
// 2.31 x 0.99, shown as 2 x 1; 1 gives 0.07 x 0.03, shown as nothing.
void TestImageBox::shownSizeFollowsZoom_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QSize>("shown");
    QTest::addRow("100") << 100 << QSize(7, 3);
    QTest::addRow("250 rounds half up") << 250 << QSize(18, 8);
    QTest::addRow("0 shows nothing") << 0 << QSize(0, 0);
    QTest::addRow("negative counts as 0") << -5 << QSize(0, 0);
    QTest::addRow("1") << 1 << QSize(0, 0);
    QTest::addRow("500") << 500 << QSize(35, 15);
    QTest::addRow("33") << 33 << QSize(2, 1);
}

void TestImageBox::shownSizeFollowsZoom()
{
    QFETCH(int, zoom);
    QFETCH(QSize, shown);
    LoadedBox loaded(m_dir, { 7, 3 }, { 100, 100 });
    QVERIFY(loaded.loaded());
    loaded.box.setZoom(zoom);
    // A negative zoom is stored as 0; every other row is stored as given.
    QCOMPARE(loaded.box.zoom(), std::max(zoom, 0));
    QCOMPARE(loaded.box.shownSize(), shown);
}

void TestImageBox::mapsBetweenViewAndPicture_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QPoint>("scroll");
    QTest::addColumn<QPointF>("view");
    QTest::addColumn<QPointF>("image");
    // Picture 40 x 20 in a 100 x 50 view: smaller pictures sit in the middle.
    QTest::addRow("100 centred") << 100 << QPoint() << QPointF(30, 15) << QPointF(0, 0);
    QTest::addRow("100 centred, far corner")
        << 100 << QPoint() << QPointF(70, 35) << QPointF(40, 20);
    // At 50 the shown 20 x 10 sits at (40, 20), so view (45, 25) is picture ((45 - 40) / 0.5, (25
    // - 20) / 0.5) = (10, 10).
    QTest::addRow("50 centred") << 50 << QPoint() << QPointF(45, 25) << QPointF(10, 10);
    // At 400 the shown 160 x 80 is larger than the view, so it starts at the top-left corner and
    // view (8, 12) is picture (8 / 4, 12 / 4) = (2, 3).
    QTest::addRow("400 at top-left") << 400 << QPoint() << QPointF(8, 12) << QPointF(2, 3);
    // The scroll range is 160 - 100 = 60 by 80 - 50 = 30, so (60, 30) is the end; view (0, 0) is
    // then picture (60 / 4, 30 / 4).
    QTest::addRow("400 scrolled") << 400 << QPoint(60, 30) << QPointF(0, 0) << QPointF(15, 7.5);
    QTest::addRow("400 scrolled to the end")
        << 400 << QPoint(60, 30) << QPointF(100, 50) << QPointF(40, 20);
    QTest::addRow("250 fills the view exactly")
        << 250 << QPoint() << QPointF(50, 25) << QPointF(20, 10);
}

void TestImageBox::mapsBetweenViewAndPicture()
{
    QFETCH(int, zoom);
    QFETCH(QPoint, scroll);
    QFETCH(QPointF, view);
    QFETCH(QPointF, image);
    LoadedBox loaded(m_dir, { 40, 20 }, { 100, 50 });
    loaded.box.setZoom(zoom);
    loaded.scrollTo(scroll);
    QCOMPARE(loaded.scroll(), scroll);
    // Both directions use QPointF, so half pixels such as 7.5 must map exactly, without rounding.
    QCOMPARE(loaded.box.mapToImage(view), image);
    QCOMPARE(loaded.box.mapToView(image), view);
}

// At 100 % and scroll (150, 100), the view centre (50, 40) is picture (200, 140); each setZoom
// must keep that picture point under the view centre.
void TestImageBox::zoomKeepsCentre()
{
    LoadedBox loaded(m_dir, { 400, 300 }, { 100, 80 });
    loaded.scrollTo({ 150, 100 });
    const QPointF centre = loaded.box.mapToImage(QPointF(50, 40));
    QCOMPARE(centre, QPointF(200, 140));
    for (int zoom : { 300, 250, 100 }) {
        loaded.box.setZoom(zoom);
        QCOMPARE(loaded.box.mapToImage(QPointF(50, 40)), centre);
    }
    loaded.box.setZoom(0); // nothing shown: coming back, the picture's centre is in the middle
    loaded.box.setZoom(100);
    QCOMPARE(loaded.box.mapToImage(QPointF(50, 40)), QPointF(200, 150));
    loaded.box.setZoom(20); // 80 x 60 fits the view: centred, no scrolling
    QCOMPARE(loaded.scroll(), QPoint(0, 0));
    QCOMPARE(loaded.box.mapToView(QPointF(0, 0)), QPointF(10, 10));
    loaded.box.setZoom(500); // as far as the scroll range allows
    loaded.scrollTo({ 1900, 1420 });
    // At 500 the centre is picture ((1900 + 50) / 5, (1420 + 40) / 5) = (390, 292); at 100 that
    // would need scroll (340, 252), which clamps to the maximum (400 - 100, 300 - 80) = (300,
    // 220).
    loaded.box.setZoom(100);
    QCOMPARE(loaded.scroll(), QPoint(300, 220));
}

// Showing a picture again, here the same one, goes back to 100 % and the top-left corner whatever
// the zoom and scroll were.
void TestImageBox::showPictureResetsZoomAndScroll()
{
    LoadedBox loaded(m_dir, { 400, 300 }, { 100, 80 });
    loaded.box.setZoom(300);
    loaded.scrollTo({ 500, 400 });
    loaded.box.showPicture(loaded.box.picture());
    QCOMPARE(loaded.box.zoom(), 100);
    QCOMPARE(loaded.box.shownSize(), QSize(400, 300));
    QCOMPARE(loaded.scroll(), QPoint(0, 0));
}

void TestImageBox::keysScroll_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QPoint>("scroll");
    // View 300 x 90 over 1000 x 1000 scrolled to (400, 400). Pages: max(300-20, 200) = 280,
    // max(90-20, 60) = 70.
    QTest::addRow("left") << int(Qt::Key_Left) << Qt::KeyboardModifiers() << QPoint(350, 400);
    QTest::addRow("right") << int(Qt::Key_Right) << Qt::KeyboardModifiers() << QPoint(450, 400);
    QTest::addRow("up") << int(Qt::Key_Up) << Qt::KeyboardModifiers() << QPoint(400, 350);
    QTest::addRow("down") << int(Qt::Key_Down) << Qt::KeyboardModifiers() << QPoint(400, 450);
    // Plain arrows move 50 pixels; with Ctrl they go to the ends of the scroll range: 0, or 1000 -
    // 300 = 700 across and 1000 - 90 = 910 down.
    QTest::addRow("ctrl left") << int(Qt::Key_Left) << Qt::KeyboardModifiers(Qt::ControlModifier)
                               << QPoint(0, 400);
    QTest::addRow("ctrl right") << int(Qt::Key_Right) << Qt::KeyboardModifiers(Qt::ControlModifier)
                                << QPoint(700, 400);
    QTest::addRow("ctrl up") << int(Qt::Key_Up) << Qt::KeyboardModifiers(Qt::ControlModifier)
                             << QPoint(400, 0);
    QTest::addRow("ctrl down") << int(Qt::Key_Down) << Qt::KeyboardModifiers(Qt::ControlModifier)
                               << QPoint(400, 910);
    // Page Up and Page Down move by the vertical page of 70.
    QTest::addRow("page up") << int(Qt::Key_PageUp) << Qt::KeyboardModifiers() << QPoint(400, 330);
    QTest::addRow("page down") << int(Qt::Key_PageDown) << Qt::KeyboardModifiers()
                               << QPoint(400, 470);
    // Home and End move sideways by one horizontal page of 280, to 120 and 680, not to the ends.
    QTest::addRow("home") << int(Qt::Key_Home) << Qt::KeyboardModifiers() << QPoint(120, 400);
    QTest::addRow("end") << int(Qt::Key_End) << Qt::KeyboardModifiers() << QPoint(680, 400);
}

void TestImageBox::keysScroll()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QPoint, scroll);
    // At 100 % the scroll range is 0..700 across and 0..910 down, so (400, 400) leaves room for
    // each key to move in every direction.
    LoadedBox loaded(m_dir, { 1000, 1000 }, { 300, 90 });
    loaded.scrollTo({ 400, 400 });
    QTest::keyClick(&loaded.box, static_cast<Qt::Key>(key), modifiers);
    QCOMPARE(loaded.scroll(), scroll);
}

void TestImageBox::wheelScrolls_data()
{
    QTest::addColumn<QPoint>("angle");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QPoint>("scroll");
    // 120 units of angle is one notch and scrolls 50 pixels; a negative y angle moves the view
    // down.
    QTest::addRow("one notch down")
        << QPoint(0, -120) << Qt::KeyboardModifiers() << QPoint(400, 450);
    QTest::addRow("two notches up")
        << QPoint(0, 240) << Qt::KeyboardModifiers() << QPoint(400, 300);
    // A half notch scrolls nothing on its own.
    QTest::addRow("half a notch") << QPoint(0, -60) << Qt::KeyboardModifiers() << QPoint(400, 400);
    // Shift turns a vertical notch into a sideways one; a positive x angle scrolls left.
    QTest::addRow("shift scrolls sideways")
        << QPoint(0, -120) << Qt::KeyboardModifiers(Qt::ShiftModifier) << QPoint(450, 400);
    QTest::addRow("sideways wheel")
        << QPoint(120, 0) << Qt::KeyboardModifiers() << QPoint(350, 400);
}

void TestImageBox::wheelScrolls()
{
    QFETCH(QPoint, angle);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QPoint, scroll);
    LoadedBox loaded(m_dir, { 1000, 1000 }, { 300, 90 });
    loaded.scrollTo({ 400, 400 });
    const QPointF at(10, 10);
    // Sent straight to the viewport, where a scroll area gets its wheel events; the pixel delta is
    // empty, so only the angle counts.
    QWheelEvent wheel(at, loaded.box.viewport()->mapToGlobal(at), QPoint(), angle, Qt::NoButton,
        modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(loaded.box.viewport(), &wheel);
    QCOMPARE(loaded.scroll(), scroll);
}

void TestImageBox::dragPansWithFourWayCursor()
{
    LoadedBox loaded(m_dir, { 1000, 1000 }, { 300, 200 });
    loaded.scrollTo({ 400, 400 });
    QWidget *view = loaded.box.viewport();
    // Pressing the left button starts the drag and sets the four-way cursor.
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    QCOMPARE(view->cursor().shape(), Qt::SizeAllCursor);
    // A move with the left button still held: the picture follows the pointer, so moving by (+30,
    // -20) scrolls by (-30, +20), from (400, 400) to (370, 420).
    QMouseEvent move(QEvent::MouseMove, QPointF(130, 80), view->mapToGlobal(QPointF(130, 80)),
        Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    QCOMPARE(loaded.scroll(), QPoint(370, 420));
    // Releasing ends the drag and restores the arrow cursor.
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(130, 80));
    QCOMPARE(view->cursor().shape(), Qt::ArrowCursor);
}

// Palette and RGB32 versions of one picture at each zoom; 1000 makes the 4 x 4 picture fill the 40
// x 40 view, 250 shows it as 10 x 10 and 50 as 2 x 2.
void TestImageBox::drawsEveryShownPixelFromNearestPicturePixel_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<bool>("palette");
    for (const bool palette : { false, true }) {
        for (const int zoom : { 100, 1000, 250, 50 }) {
            QTest::addRow("%s at %d", palette ? "palette" : "colour", zoom) << zoom << palette;
        }
    }
}

void TestImageBox::drawsEveryShownPixelFromNearestPicturePixel()
{
    QFETCH(int, zoom);
    QFETCH(bool, palette);
    // Sixteen different colours, one for each pixel, so a pixel taken from the wrong picture pixel
    // shows up.
    QList<QRgb> colours;
    for (int i = 0; i < 16; ++i)
        colours << qRgb(16 * i, 255 - 16 * i, (64 * i) % 256);
    QImage picture = palettePicture({ 4, 4 }, colours);
    // Pixel i takes palette index i, laid out row by row.
    for (int i = 0; i < 16; ++i)
        picture.setPixel(i % 4, i / 4, static_cast<uint>(i));
    if (!palette)
        picture = picture.convertToFormat(QImage::Format_RGB32);
    LoadedBox loaded(m_dir, { 4, 4 }, { 40, 40 }, picture);
    loaded.box.setZoom(zoom);
    const QImage view
        = loaded.box.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Inside this rectangle each screen pixel must equal the picture pixel found by truncating
    // mapToImage; outside it, the background.
    const QRect shown(loaded.box.mapToView(QPointF(0, 0)).toPoint(), loaded.box.shownSize());
    QVERIFY(!shown.isEmpty());
    for (int y = 0; y < view.height(); ++y) {
        for (int x = 0; x < view.width(); ++x) {
            const QPointF at = loaded.box.mapToImage(QPointF(x, y));
            // Pixel (0, 0) lies outside the shown picture at every zoom except 1000, where the
            // rectangle covers the whole view and the background is never needed.
            const QRgb expected = shown.contains(x, y) ? picture.pixel(int(at.x()), int(at.y()))
                                                       : view.pixel(0, 0) /* background */;
            if (view.pixel(x, y) != expected)
                QFAIL(qPrintable(QStringLiteral("screen pixel %1,%2").arg(x).arg(y)));
        }
    }
}

// Each zoom shows the whole 1200 x 1000 picture inside the 800 x 700 view: as 720 x 600, 276 x 230
// and 96 x 80.
void TestImageBox::marksFaultsOverTheShownPicture_data()
{
    QTest::addColumn<int>("zoom");
    QTest::newRow("60 %, a frame large enough for two cores") << 60;
    QTest::newRow("23 %") << 23;
    QTest::newRow("8 %") << 8;
}

// Each fault: a 3 x 3 square in its colour in a ring of white or black, whichever stands out;
// squares cover rings, and of two squares (or rings) the one centred lower, then further right,
// is on top. Faults lie close together in clusters so that squares and rings overlap.
void TestImageBox::marksFaultsOverTheShownPicture()
{
    QFETCH(int, zoom);
    const QSize size(1200, 1000);
    QImage picture(size, QImage::Format_RGB32);
    // The same pattern as patternPicture, so sampling errors also show between the markers.
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            picture.setPixel(x, y, qRgb(x % 256, y % 256, (x / 7 + y / 5) % 256));
    }
    LoadedBox loaded(m_dir, size, { 800, 700 }, picture);
    QVERIFY(loaded.loaded());
    loaded.box.setZoom(zoom);
    const QSize shown = loaded.box.shownSize();
    // Shown pixel of a picture point as (row, column), scaled and truncated: at 8 % (96 x 80),
    // picture (600, 500) falls on row 500 * 80 / 1000 = 40, column 600 * 96 / 1200 = 48.
    const auto centreOf = [&](int x, int y) {
        return std::pair(y * shown.height() / size.height(), x * shown.width() / size.width());
    };
    const QList<QRgb> colours
        = { qRgb(255, 0, 0), qRgb(0, 0, 255), qRgb(20, 20, 20), qRgb(250, 250, 250) };
    std::vector<FaultMarker> markers;
    std::map<std::pair<int, int>, QRgb> centres; // (row, column) -> colour
    std::uint32_t seed = 99;
    // The same generator as scatteredMarkers, with the shift done at each use.
    const auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    for (int cluster = 0; cluster < 40; ++cluster) {
        // Each cluster's corner leaves 120 pixels of room, so its eight faults, spread over 120 x
        // 120, stay inside the picture.
        const int cx = int(next() >> 8) % (size.width() - 120);
        const int cy = int(next() >> 8) % (size.height() - 120);
        for (int i = 0; i < 8; ++i) {
            const int x = cx + int(next() >> 8) % 120;
            const int y = cy + int(next() >> 8) % 120;
            // One fault per shown pixel, so that which of two at one pixel wins is not at stake.
            const QRgb colour = colours[int(next() >> 8) % colours.size()];
            // A fault whose shown pixel is already taken is dropped, so each shown pixel keeps at
            // most one fault.
            if (centres.emplace(centreOf(x, y), colour).second)
                markers.push_back({ x, y, PointKind::Critical, colour });
        }
    }
    // Faults at both corners put squares and rings on the edges of the shown picture, where only
    // the part inside the picture is checked.
    markers.push_back({ 0, 0, PointKind::Critical, colours[0] });
    centres.emplace(centreOf(0, 0), colours[0]);
    markers.push_back({ size.width() - 1, size.height() - 1, PointKind::Critical, colours[1] });
    centres.emplace(centreOf(size.width() - 1, size.height() - 1), colours[1]);
    loaded.box.setFaultMarkers(FaultMarkerIndex(markers, size));

    // The topmost centre within reach of a shown pixel: the lowest, then the rightmost.
    const auto topmostWithin = [&](int row, int column, int reach) -> std::optional<QRgb> {
        // Scanning from the highest row and column downwards, the first centre found is the
        // lowest, then the rightmost, which is the one drawn on top.
        for (int r = row + reach; r >= row - reach; --r) {
            for (int c = column + reach; c >= column - reach; --c) {
                if (const auto found = centres.find({ r, c }); found != centres.end())
                    return found->second;
            }
        }
        return std::nullopt;
    };
    const QImage view
        = loaded.box.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Top-left of the shown picture; only pixels that lie both in the shown picture and in the
    // view are checked.
    const QPoint origin = loaded.box.mapToView(QPointF(0, 0)).toPoint();
    const QRect visible = QRect(origin, shown).intersected(view.rect());
    QVERIFY(!visible.isEmpty());
    for (int y = visible.top(); y <= visible.bottom(); ++y) {
        for (int x = visible.left(); x <= visible.right(); ++x) {
            const int row = y - origin.y();
            const int column = x - origin.x();
            // With no fault nearby, the picture pixel found by scaling the shown position back to
            // the picture.
            QRgb expected = picture.pixel(
                column * size.width() / shown.width(), row * size.height() / shown.height());
            // Within one pixel of a centre lies its 3 x 3 square; at two pixels with no square,
            // the ring, white on dark colours and black on light ones (grey below 128 counts as
            // dark).
            if (const auto square = topmostWithin(row, column, 1))
                expected = *square;
            else if (const auto ring = topmostWithin(row, column, 2))
                expected = qGray(*ring) < 128 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
            if (view.pixel(x, y) != expected)
                QFAIL(qPrintable(QStringLiteral("screen pixel %1,%2").arg(x).arg(y)));
        }
    }
}

// The last row replaces the markers after the first prepared frame was shown, so the frame shown
// at the end must follow the new markers, not the kept frame.
void TestImageBox::preparedFrameEqualsDrawnFrame_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<bool>("markersReplaced");
    QTest::newRow("60 %, a frame drawn on two cores when drawn at once") << 60 << false;
    QTest::newRow("23 %") << 23 << false;
    QTest::newRow("8 %, markers seen from afar") << 8 << false;
    QTest::newRow("23 %, markers replaced once the frame was shown") << 23 << true;
}

// The frame made beside the event loop is shown as it is, so it must be the frame the box
// draws at once, made from the markers set last.
void TestImageBox::preparedFrameEqualsDrawnFrame()
{
    QFETCH(int, zoom);
    QFETCH(bool, markersReplaced);
    const QSize size(1200, 1000);
    const QImage picture = patternPicture(size);
    // Both boxes get markers from the same seeds, so they get the same markers.
    const FaultMarkerIndex first = scatteredMarkers(size, 20000, 7);
    const FaultMarkerIndex last = markersReplaced ? scatteredMarkers(size, 3000, 8) : first;

    LoadedBox drawn(m_dir, size, { 800, 700 }, picture);
    QVERIFY(drawn.loaded());
    drawn.box.setZoom(zoom);
    drawn.box.setFaultMarkers(last);
    // Reference: the frame drawn at once from the zoom and the markers set last.
    const QImage expected = viewOf(drawn.box);

    LoadedBox prepared(m_dir, size, { 800, 700 }, picture);
    QVERIFY(prepared.loaded());
    // Asks for a frame at zoom to be made in the background; nothing is ready until markers are
    // set, as the next check shows.
    prepared.box.setPreparedZoom(zoom);
    QVERIFY(!prepared.box.isPreparedFrameReady());
    prepared.box.setFaultMarkers(first);
    // QTRY_VERIFY runs the event loop until the background frame is ready or the wait times out.
    QTRY_VERIFY(prepared.box.isPreparedFrameReady());
    if (markersReplaced) {
        prepared.box.setZoom(zoom); // the frame of the first markers shown, then kept
        viewOf(prepared.box);
        // Zooms away so that coming back must use the frame prepared for the new markers.
        prepared.box.setZoom(100);
        prepared.box.setFaultMarkers(last);
        QTRY_VERIFY(prepared.box.isPreparedFrameReady());
    }
    prepared.box.setZoom(zoom);
    // Shown at the prepared zoom, the frame must match the reference exactly.
    QCOMPARE(viewOf(prepared.box), expected);
}

// The box's end waits for the thread that makes the frame, which reads the picture and markers.
void TestImageBox::destroyingDuringPreparationIsSafe()
{
    // A large picture and many markers make preparation slow, so it is still running when the box
    // is destroyed.
    const QSize size(3000, 2400);
    auto loaded = std::make_unique<LoadedBox>(m_dir, size, QSize(800, 700), patternPicture(size));
    QVERIFY(loaded->loaded());
    loaded->box.setPreparedZoom(70); // a frame of 3.6 million pixels: long enough to be caught
    loaded->box.setFaultMarkers(scatteredMarkers(size, 200000, 9));
    QVERIFY(!loaded->box.isPreparedFrameReady());
    loaded->box.setPreparedZoom(60); // one preparation left to stop, one under way
    // Destroying the box here must wait for the running preparation and drop the pending one; the
    // test passes if this returns without a crash or a hang.
    loaded.reset();
}

// Marked frames are made from the picture and kept, so the picture changes only through an
// edit, which drops the markers and those frames and holds back markers set while it lives.
// Afterwards the box shows the painted picture with the markers set last, as a box that was
// given them afresh does.
void TestImageBox::editingDropsMarkersAndHoldsNewOnesBack()
{
    const QSize size(1200, 1000);
    const int zoom = 23;
    const QRect paintedArea(100, 100, 400, 300);
    // The markers the edited box ends up with, and the markers the reference box gets at once.
    const FaultMarkerIndex last = scatteredMarkers(size, 3000, 8);
    const QImage pattern = patternPicture(size);
    QImage painted = pattern;
    // Reference picture: the pattern with the painted area already red, loaded afresh.
    QPainter(&painted).fillRect(paintedArea, QColor(255, 0, 0));
    LoadedBox expected(m_dir, size, { 800, 700 }, painted);
    QVERIFY(expected.loaded());
    expected.box.setZoom(zoom);
    expected.box.setFaultMarkers(last);

    LoadedBox edited(m_dir, size, { 800, 700 }, pattern);
    QVERIFY(edited.loaded());
    // A marked frame of the unedited pattern is first prepared and shown, so the box holds a frame
    // that the edit must discard.
    edited.box.setPreparedZoom(zoom);
    edited.box.setFaultMarkers(scatteredMarkers(size, 20000, 7));
    QTRY_VERIFY(edited.box.isPreparedFrameReady());
    edited.box.setZoom(zoom);
    viewOf(edited.box); // the marked frame of the first markers shown, and kept
    {
        // While edit lives, the markers are gone, no prepared frame is ready and any markers that
        // are set are held back.
        ImageBox::PictureEdit edit = edited.box.editPicture();
        QVERIFY(edited.box.faultMarkers().isEmpty());
        QVERIFY(!edited.box.isPreparedFrameReady());
        for (int y = paintedArea.top(); y <= paintedArea.bottom(); ++y) {
            for (int x = paintedArea.left(); x <= paintedArea.right(); ++x)
                edit.setPixel(x, y, 0x0000FF); // red as a colour value
        }
        // Set during the edit, these markers are held back until it ends.
        edited.box.setFaultMarkers(last);
        QVERIFY(edited.box.faultMarkers().isEmpty());
    }
    // The edit ends with its scope, and the held-back markers take effect then.
    QVERIFY(!edited.box.faultMarkers().isEmpty());
    // The edited box must draw like a box that was given the painted picture and these markers
    // from the start.
    QCOMPARE(viewOf(edited.box), viewOf(expected.box));
}

QTEST_MAIN(TestImageBox)
#include "tst_imagebox.moc"
