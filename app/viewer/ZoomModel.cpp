/*
 * Holds the zoom percent and moves it along the fixed Ladder. setPercent() is the one place that
 * stores and announces a value, so zoomIn, zoomOut and fit only choose a target and leave the
 * clamping and the change check to it.
 */
#include "viewer/ZoomModel.h"

#include <algorithm>
#include <iterator>

namespace mapvet {

ZoomModel::ZoomModel(QObject *parent)
    : QObject(parent)
{
}

void ZoomModel::setPercent(int percent)
{
    percent = std::clamp(percent, MinimumPercent, MaximumPercent);
    if (percent == m_percent)
        return;
    m_percent = percent;
    emit zoomChanged(percent);
}

void ZoomModel::zoomIn(int steps)
{
    const auto above = std::upper_bound(Ladder.begin(), Ladder.end(), m_percent);
    if (steps <= 0 || above == Ladder.end())
        return;
    // The first step lands on the rung above the zoom, and more steps stop at the top rung. From
    // 100 with 1 step this gives 125; with 10 steps, only 8 rungs lie above, so it gives 500. From
    // 110 one step gives 125.
    setPercent(*std::next(above, std::min<std::ptrdiff_t>(steps, Ladder.end() - above) - 1));
}

void ZoomModel::zoomOut(int steps)
{
    const auto below = std::lower_bound(Ladder.begin(), Ladder.end(), m_percent);
    if (steps <= 0 || below == Ladder.begin())
        return;
    // lower_bound counts a zoom that sits on a rung as not below, so from 100 one step gives 80.
    // From 110 one step gives 100, and from 1 or 0 nothing moves.
    setPercent(*std::prev(below, std::min<std::ptrdiff_t>(steps, below - Ladder.begin())));
}

void ZoomModel::fit(QSize picture, QSize view)
{
    if (const int percent = fitPercent(picture, view))
        setPercent(percent);
}

int ZoomModel::fitPercent(QSize picture, QSize view)
{
    // isEmpty() holds for a zero or negative side, which also keeps the divisions below from
    // dividing by zero.
    if (picture.isEmpty())
        return 0;
    // Each ratio is truncated toward zero, so the whole picture stays inside the view. A 4000×3000
    // picture in an 800×600 view gives min(20, 20) = 20; any result below 1 is raised to 1.
    const qint64 percent = std::min(qint64(view.width()) * 100 / picture.width(),
        qint64(view.height()) * 100 / picture.height());
    return int(std::clamp<qint64>(percent, 1, MaximumPercent));
}

} // namespace mapvet
