#pragma once

#include "viewer/BitmapPicture.h"

#include <QAbstractScrollArea>
#include <QPoint>

#include <optional>

namespace mapvet {

/**
 * A scrolling picture box. It shows its picture at a zoom in percent (shown size = size ×
 * zoom / 100, rounded), centres a picture smaller than the view and gives a larger one scroll
 * bars. The user pans by dragging with the left button, by the wheel (50 pixels a notch,
 * horizontally with Shift) and, with the focus in the box, by the keys: arrows 50 pixels,
 * Ctrl+arrow to that edge, Page Up/Down vertically and Home/End horizontally by a page.
 * Only the visible part is drawn, pixel by pixel from the picture, so zoomed pixels stay
 * crisp squares and memory does not grow with the zoom.
 */
class ImageBox : public QAbstractScrollArea
{
    Q_OBJECT

public:
    static constexpr int ScrollStep = 50;

    explicit ImageBox(QWidget *parent = nullptr);

    BitmapPicture &picture() { return m_picture; }
    const BitmapPicture &picture() const { return m_picture; }

    /** Takes the size of a newly loaded picture, sets the zoom to 100 and shows the top-left
     * corner. */
    void announcePicture();

    int zoom() const { return m_zoom; }
    /**
     * Sets the zoom in percent (negative counts as 0, which shows nothing), keeping the point
     * of the picture at the view's centre there as far as the scroll range allows.
     */
    void setZoom(int percent);
    /** The picture's size on screen at the current zoom. */
    QSize shownSize() const { return m_shownSize; }

    /**
     * The picture position under a viewport position. With nothing shown every viewport
     * position maps to the picture's centre.
     */
    QPointF mapToImage(const QPointF &viewPoint) const;
    /** The viewport position of a picture position. */
    QPointF mapToView(const QPointF &imagePoint) const;

    /** Scroll amount of Page Up/Down and Home/End for a visible extent. */
    static int pageStep(int visibleExtent);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPoint pictureOrigin() const;
    void updateScrollRanges();
    void centreOn(const QPointF &imagePoint);
    bool scrollByKey(int key, Qt::KeyboardModifiers modifiers);

    BitmapPicture m_picture;
    int m_zoom = 100;
    QSize m_shownSize;
    std::optional<QPoint> m_dragStart;
    QPoint m_dragScrollStart;
    int m_wheelAngle = 0;
};

} // namespace mapvet
