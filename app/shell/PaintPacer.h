#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QWidget;

namespace mapvet {

/**
 * Paints a window at most once per frame. A check passes through the event loop once per row,
 * thousands of times a second, and each pass would repaint the lists, their scroll bars and the
 * progress; painting is the window's largest cost then, though no screen shows more than a frame
 * every few milliseconds. A repaint asked for sooner than one frame after the last waits for the
 * frame's end. Input and every other event pass through untouched.
 */
class PaintPacer final : public QObject
{
public:
    static constexpr int DefaultFrameMs = 16;

    /** Paces the repaints of window, a top-level widget, for the pacer's lifetime. */
    explicit PaintPacer(QWidget *window, int frameMs = DefaultFrameMs);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void paintNow();

    QWidget *m_window;
    int m_frameMs;
    QElapsedTimer m_sincePaint;
    QTimer m_frameEnd;
};

} // namespace mapvet
