/*
 * Checks ZoomModel's steps, bounds and fitting of a picture to a view, each time with a QSignalSpy
 * on zoomChanged. setPercent keeps any value from 0 to MaximumPercent as given and clamps the
 * rest. zoomIn and zoomOut move to the next rung of Ladder in either direction, also from a value
 * between rungs. fit and fitPercent give the largest zoom, from 1 up to the maximum, at which the
 * picture fits the view. Each change emits exactly one signal carrying the new percent, and a call
 * that changes nothing emits none.
 */
#include "viewer/ZoomModel.h"

#include <QSignalSpy>
#include <QTest>

using namespace mapvet;

/** The errors window's zoom: its ladder, its bounds, the fit and its one signal. */
class TestZoomModel : public QObject
{
    Q_OBJECT

private slots:
    void stepsAlongTheLadder_data();
    void stepsAlongTheLadder();
    void stepsInAndOutVisitTheSameRungs();
    void setPercentHoldsTheBounds_data();
    void setPercentHoldsTheBounds();
    void fitLandsBetweenRungs();
    void fitPercent_data();
    void fitPercent();
};

namespace {

/** A model at start, with a spy on the signals that follow. */
struct SpiedZoom
{
    // Setting the start and then clearing the spy leaves the spy counting only the signals of the
    // call under test.
    explicit SpiedZoom(int start)
    {
        zoom.setPercent(start);
        spy.clear();
    }

    /** The one signal a change gives, or none; its argument is the new zoom. */
    void verifySignalled(bool changed) const
    {
        QCOMPARE(spy.count(), changed ? 1 : 0);
        if (changed)
            QCOMPARE(spy.constFirst().constFirst().toInt(), zoom.percent());
    }

    ZoomModel zoom;
    // Declared after zoom, so the model already exists when the spy connects to it.
    QSignalSpy spy { &zoom, &ZoomModel::zoomChanged };
};

} // namespace

void TestZoomModel::stepsAlongTheLadder_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("steps"); // in when positive, out when negative
    QTest::addColumn<int>("expected");
    // The rungs these rows touch are 51, 64, 80, 100, 125, 156, 195 and 244, each about 1.25 times
    // the one below, with 1 the smallest rung and 500 the largest.
    QTest::newRow("in from 100 %") << 100 << 1 << 125;
    QTest::newRow("out from 100 %") << 100 << -1 << 80;
    QTest::newRow("two rungs in") << 100 << 2 << 156;
    QTest::newRow("three rungs out") << 100 << -3 << 51;
    // 200 lies between the rungs 195 and 244, so one step either way lands on the neighbouring
    // rung.
    QTest::newRow("between rungs, in to the next") << 200 << 1 << 244;
    QTest::newRow("between rungs, out to the next") << 200 << -1 << 195;
    QTest::newRow("small zooms still move") << 2 << 1 << 3;
    // 0 is below the ladder: stepping in goes to the smallest rung, 1, and stepping out stays at
    // 0.
    QTest::newRow("from nothing in to the smallest") << 0 << 1 << 1;
    QTest::newRow("past the top stops there") << 476 << 3 << 500;
    QTest::newRow("past the bottom stops there") << 3 << -5 << 1;
    QTest::newRow("at the top, in changes nothing") << 500 << 1 << 500;
    QTest::newRow("at the bottom, out changes nothing") << 1 << -1 << 1;
    QTest::newRow("at nothing, out changes nothing") << 0 << -1 << 0;
    QTest::newRow("no steps change nothing") << 200 << 0 << 200;
}

void TestZoomModel::stepsAlongTheLadder()
{
    QFETCH(int, start);
    QFETCH(int, steps);
    QFETCH(int, expected);
    SpiedZoom spied(start);
    // Positive steps zoom in, negative ones zoom out by their size; 0 zooms in by no steps.
    if (steps >= 0)
        spied.zoom.zoomIn(steps);
    else
        spied.zoom.zoomOut(-steps);
    QCOMPARE(spied.zoom.percent(), expected);
    spied.verifySignalled(expected != start);
}

// Zooming in and then out again comes back to the zoom it left.
void TestZoomModel::stepsInAndOutVisitTheSameRungs()
{
    ZoomModel zoom;
    zoom.setPercent(1);
    QList<int> up { zoom.percent() };
    // The size limit ends the loop after 101 values, so a model that never reaches the maximum
    // fails the comparisons below instead of looping forever.
    while (zoom.percent() < ZoomModel::MaximumPercent && up.size() <= 100) {
        zoom.zoomIn();
        up << zoom.percent();
    }
    QList<int> down { zoom.percent() };
    while (zoom.percent() > 1 && down.size() <= 100) {
        zoom.zoomOut();
        // Prepending builds the descent in rising order, so it must equal the climb.
        down.prepend(zoom.percent());
    }
    QCOMPARE(down, up);
    QVERIFY(up.contains(100));
    // Going from 1 to the maximum, the climb must visit every rung of Ladder exactly once.
    QCOMPARE(up.size(), qsizetype(ZoomModel::Ladder.size()));
}

void TestZoomModel::setPercentHoldsTheBounds_data()
{
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("expected");
    QTest::newRow("unchanged") << 100 << 100;
    // Values between rungs are kept as given, not moved onto a rung.
    QTest::newRow("between rungs") << 101 << 101;
    QTest::newRow("nothing") << 0 << 0;
    QTest::newRow("below nothing") << -5 << 0;
    QTest::newRow("largest") << 500 << 500;
    QTest::newRow("beyond the largest") << 900 << 500;
}

void TestZoomModel::setPercentHoldsTheBounds()
{
    QFETCH(int, percent);
    QFETCH(int, expected);
    SpiedZoom spied(100);
    spied.zoom.setPercent(percent);
    QCOMPARE(spied.zoom.percent(), expected);
    spied.verifySignalled(expected != 100);
}

// The fitting zoom is kept as it is, between two rungs, and the next step goes to either.
void TestZoomModel::fitLandsBetweenRungs()
{
    const QSize picture(1000, 800);
    const QSize view(639, 416);
    SpiedZoom spied(100);
    spied.zoom.fit(picture, view);
    // 52 is not a rung: from it one step in goes to the rung above, 64, and one step out to the
    // rung below, 51.
    QCOMPARE(spied.zoom.percent(), 52);
    spied.verifySignalled(true);
    spied.zoom.zoomIn();
    QCOMPARE(spied.zoom.percent(), 64);
    spied.zoom.fit(picture, view);
    spied.zoom.zoomOut();
    QCOMPARE(spied.zoom.percent(), 51);

    spied.spy.clear();
    // An empty picture leaves the zoom unchanged and emits no signal.
    spied.zoom.fit(QSize(), view); // no picture: nothing to fit
    QCOMPARE(spied.zoom.percent(), 51);
    spied.verifySignalled(false);
}

void TestZoomModel::fitPercent_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("view");
    QTest::addColumn<int>("expected");
    // 1000 x 800 in 639 x 416: the width allows 63.9 % and the height 52 %, and the smaller, 52,
    // is taken.
    QTest::newRow("the height decides") << QSize(1000, 800) << QSize(639, 416) << 52;
    // 800 x 100 in 400 x 400: the width allows 50 % and the height 400 %, so 50.
    QTest::newRow("the width decides") << QSize(800, 100) << QSize(400, 400) << 50;
    // A 4 x 3 picture would fit at far more than 500 %, so the maximum is used.
    QTest::newRow("small picture, largest zoom") << QSize(4, 3) << QSize(639, 416) << 500;
    // Only 0.05 % would fit, but the result is at least 1.
    QTest::newRow("huge picture, never nothing") << QSize(100000, 100000) << QSize(50, 50) << 1;
    QTest::newRow("no picture") << QSize() << QSize(639, 416) << 0;
}

void TestZoomModel::fitPercent()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, view);
    QFETCH(int, expected);
    QCOMPARE(ZoomModel::fitPercent(picture, view), expected);
}

QTEST_GUILESS_MAIN(TestZoomModel)
#include "tst_zoommodel.moc"
