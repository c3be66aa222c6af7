/*
 * Places new windows next to an anchor window and fits their size to the anchor's screen. A new
 * window has no frame before it is shown, so the frame margins are taken from the anchor and used
 * for its size. Sizes passed in are client sizes, and the positions returned are those of the
 * frame's top-left corner.
 */
#include "services/WindowPlacement.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace mapvet {

namespace {

/** How far each cascaded window moves from the one before: about a title bar. */
constexpr int CascadeStep = 28;

/** The frame around a window's client area, as the anchor's frame is; none before it shows. */
QMargins frameOf(const QWidget *anchor)
{
    // Without an anchor, or before the window system gives it a frame, the margins are zero.
    if (!anchor)
        return {};
    const QRect frame = anchor->frameGeometry();
    const QRect client = anchor->geometry();
    // Each margin is the gap between frame and client edges. For example, a frame at (100, 70)
    // with its client area at (105, 100) gives 5 on the left and 30 on top, the title bar.
    return { client.left() - frame.left(), client.top() - frame.top(),
        frame.right() - client.right(), frame.bottom() - client.bottom() };
}

/** Moves outer into area as far as it fits; where it is larger, its top-left stays inside. */
QPoint keptInside(QRect outer, const QRect &area)
{
    // min moves the right edge inside the area, and max then wins when the window is wider,
    // keeping the left edge inside. In a 1920-pixel-wide area, a width of 800 at x 1500 moves to
    // 1120, and a width of 2000 goes to 0.
    const int x = std::max(area.left(), std::min(outer.left(), area.right() + 1 - outer.width()));
    const int y = std::max(area.top(), std::min(outer.top(), area.bottom() + 1 - outer.height()));
    return { x, y };
}

} // namespace

QSize fittedToScreen(QSize size, const QWidget *anchor)
{
    const QScreen *screen = anchor ? anchor->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return size;
    // Takes the frame off the available area so that window and frame together fit; with no screen
    // the size is left unchanged.
    return size.boundedTo(screen->availableGeometry().size() - frameExtent(anchor));
}

QSize frameExtent(const QWidget *window)
{
    const QMargins frame = frameOf(window);
    return { frame.left() + frame.right(), frame.top() + frame.bottom() };
}

QPoint placeCentredOver(QSize size, const QWidget *anchor, int cascade)
{
    const QScreen *screen = anchor ? anchor->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    const QRect area = screen->availableGeometry();
    const QSize outer = size.grownBy(frameOf(anchor));
    // Centres on the anchor's frame, or on the available area when there is no anchor.
    const QPoint centre = anchor ? anchor->frameGeometry().center() : area.center();
    const QPoint step(CascadeStep * cascade, CascadeStep * cascade);
    // Subtracting half the outer size puts the frame's centre on that point before the cascade
    // step moves it.
    return keptInside(
        QRect(centre - QPoint(outer.width(), outer.height()) / 2 + step, outer), area);
}

QPoint placeBeside(QSize size, const QWidget *anchor, int cascade)
{
    if (!anchor)
        return placeCentredOver(size, anchor, cascade);
    const QScreen *screen = anchor->screen();
    if (!screen)
        return {};
    const QRect area = screen->availableGeometry();
    const QSize outer = size.grownBy(frameOf(anchor));
    const QPoint step(CascadeStep * cascade, CascadeStep * cascade);
    const QRect besides = anchor->frameGeometry();
    // QRect's right() is its last pixel, so the new window starts one pixel after the anchor's
    // frame.
    const QRect right(QPoint(besides.right() + 1, besides.top()) + step, outer);
    const QRect left(QPoint(besides.left() - outer.width(), besides.top()) + step, outer);
    // Only a window fully inside the available area counts, and the right side is tried first.
    if (area.contains(right))
        return right.topLeft();
    if (area.contains(left))
        return left.topLeft();
    // One step more than the cascade, so even the first window (cascade 0) leaves the anchor's
    // title bar in view.
    const QPoint cascaded = besides.topLeft() + QPoint(CascadeStep, CascadeStep) + step;
    return keptInside(QRect(cascaded, outer), area);
}

} // namespace mapvet
