#include "shell/PaintPacer.h"

#include <QPainter>
#include <QWidget>
#include <QtTest>

#include <memory>

using namespace mapvet;

namespace {

/** Remembers the value it showed at its last paint and how often it painted. */
class Gauge : public QWidget
{
public:
    using QWidget::QWidget;

    int value = 0;
    int shownValue = -1;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).drawText(rect(), QString::number(value));
        shownValue = value;
        ++paints;
    }
};

} // namespace

/** Repaints of a window held back to one per frame, the last state always painted. */
class TestPaintPacer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void burstOfChangesPaintsOncePerFrame();

private:
    // A long frame, so that a loaded machine cannot end it between two steps of a test.
    static constexpr int FrameMs = 1000;

    void change(int value);

    std::unique_ptr<QWidget> m_window;
    Gauge *m_gauge = nullptr;
};

void TestPaintPacer::init()
{
    m_window = std::make_unique<QWidget>();
    m_window->resize(200, 100);
    m_gauge = new Gauge(m_window.get());
    m_gauge->setGeometry(0, 0, 200, 100);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QTRY_VERIFY(m_gauge->paints > 0);
    new PaintPacer(m_window.get(), FrameMs);
}

void TestPaintPacer::cleanup()
{
    m_window.reset();
}

void TestPaintPacer::change(int value)
{
    m_gauge->value = value;
    m_gauge->update();
    QCoreApplication::processEvents();
}

void TestPaintPacer::burstOfChangesPaintsOncePerFrame()
{
    change(1);
    QCOMPARE(m_gauge->shownValue, 1);
    const int paintsAfterFirst = m_gauge->paints;

    for (int value = 2; value <= 20; ++value)
        change(value);
    QCOMPARE(m_gauge->shownValue, 1);

    // At the frame's end the last state shows, in one paint.
    QTRY_COMPARE_WITH_TIMEOUT(m_gauge->shownValue, 20, 5 * FrameMs);
    QCOMPARE(m_gauge->paints, paintsAfterFirst + 1);

    // That paint began a frame of its own: the next change waits again, and then shows too.
    change(21);
    QCOMPARE(m_gauge->shownValue, 20);
    QTRY_COMPARE_WITH_TIMEOUT(m_gauge->shownValue, 21, 5 * FrameMs);
}

QTEST_MAIN(TestPaintPacer)
#include "tst_paintpacer.moc"
