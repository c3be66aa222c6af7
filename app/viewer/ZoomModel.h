#pragma once

#include <QObject>
#include <QSize>

#include <array>

namespace mapvet {

/**
 * The zoom of a picture in whole percent, from 0 (nothing shown) to 500, kept in this one
 * place: whatever shows the zoom follows zoomChanged, and whatever changes it asks this
 * model. Zooming in and out steps along a fixed ladder of rungs; setPercent() and fit() may
 * land between two rungs, and the next step goes on to the neighbouring one. Every change,
 * and only a change, emits zoomChanged once.
 */
class ZoomModel : public QObject
{
    Q_OBJECT

public:
    static constexpr int MinimumPercent = 0;
    static constexpr int MaximumPercent = 500;
    /**
     * The rungs: the zooms that steps of 1.25 times reach from 100 %, each rounded before the
     * next step, up to the largest zoom and down to 1 %, so zooming out never empties the view.
     */
    static constexpr std::array<int, 27> Ladder { 1, 2, 3, 4, 5, 6, 7, 9, 11, 14, 17, 21, 26, 33,
        41, 51, 64, 80, 100, 125, 156, 195, 244, 305, 381, 476, 500 };

    explicit ZoomModel(QObject *parent = nullptr);

    int percent() const { return m_percent; }
    /** Sets any zoom, held to 0 … 500. */
    void setPercent(int percent);
    /** Goes up (or down) by so many rungs, counted from the first above (or below) the zoom. */
    void zoomIn(int steps = 1);
    void zoomOut(int steps = 1);
    /** Sets the largest zoom at which the whole picture fits the view; nothing without one. */
    void fit(QSize picture, QSize view);

    /** The largest zoom at which the whole picture fits the view, at least 1; 0 without one. */
    static int fitPercent(QSize picture, QSize view);

signals:
    void zoomChanged(int percent);

private:
    int m_percent = 100;
};

} // namespace mapvet
