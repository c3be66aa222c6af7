#pragma once

#include <QPoint>
#include <QSize>

class QWidget;

namespace mapvet {

/**
 * Where a new window of the given size (without its frame) goes, as the position of its
 * frame: beside the anchor window on the anchor's screen where there is room (right of it,
 * else left), otherwise cascaded down and right from the anchor's top-left corner, so that
 * the anchor's title stays in view. Each earlier window (cascade) moves it one step further.
 * The window lies on the screen's available area as far as it fits. Without an anchor it is
 * centred on the primary screen.
 */
QPoint placeBeside(QSize size, const QWidget *anchor, int cascade = 0);

/**
 * Where a new window of the given size (without its frame) goes, as the position of its
 * frame: centred over the anchor window, each earlier window (cascade) moving it one step down
 * and right so that windows opened together do not hide one another, and on the screen's
 * available area as far as it fits. Without an anchor it is centred on the primary screen.
 */
QPoint placeCentredOver(QSize size, const QWidget *anchor, int cascade = 0);

/**
 * A window size (without frame) no larger than the available area of the anchor's screen (the
 * primary screen without an anchor) leaves room for, the frame counted as the anchor's.
 */
QSize fittedToScreen(QSize size, const QWidget *anchor);

/** The room the window system's frame takes around a window's client area; none when unknown. */
QSize frameExtent(const QWidget *window);

} // namespace mapvet
