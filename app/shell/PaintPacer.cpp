#include "shell/PaintPacer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace mapvet {

PaintPacer::PaintPacer(QWidget *window, int frameMs)
    : QObject(window)
    , m_window(window)
    , m_frameMs(frameMs)
{
    m_frameEnd.setSingleShot(true);
    m_frameEnd.setTimerType(Qt::PreciseTimer);
    connect(&m_frameEnd, &QTimer::timeout, this, &PaintPacer::paintNow);
    window->installEventFilter(this);
}

// The toolkit asks a window for its repaint with one posted update request, and asks again
// only after that one has been handled; a request held back here is handled at the frame's end.
bool PaintPacer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window || event->type() != QEvent::UpdateRequest)
        return false;
    if (!m_sincePaint.isValid() || m_sincePaint.elapsed() >= m_frameMs) {
        m_frameEnd.stop();
        m_sincePaint.start();
        return false;
    }
    if (!m_frameEnd.isActive())
        m_frameEnd.start(m_frameMs - static_cast<int>(m_sincePaint.elapsed()));
    return true;
}

void PaintPacer::paintNow()
{
    m_sincePaint.invalidate();
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(m_window, &request);
}

} // namespace mapvet
