#pragma once

#include "services/BackgroundJob.h"
#include "viewer/BitmapPicture.h"
#include "viewer/FaultMarkers.h"

#include <QAbstractScrollArea>
#include <QPoint>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class QPainter;

namespace mapvet {

/**
 * A scrolling picture box. It shows its picture at a zoom in percent (shown size = size ×
 * zoom / 100, rounded), centres a picture smaller than the view and gives a larger one scroll
 * bars. The user pans by dragging with the left button, by the wheel (50 pixels a notch,
 * horizontally with Shift) and, with the focus in the box, by the keys: arrows 50 pixels,
 * Ctrl+arrow to that edge, Page Up/Down vertically and Home/End horizontally by a page.
 * Only the visible part is drawn, pixel by pixel from the picture, so zoomed pixels stay
 * crisp squares and memory does not grow with the zoom. The wheel with Ctrl held only asks
 * for a zoom (zoomWheelTurned): the window that holds the zoom control decides it.
 */
class ImageBox : public QAbstractScrollArea
{
    Q_OBJECT

public:
    static constexpr int ScrollStep = 50;

    explicit ImageBox(QWidget *parent = nullptr);
    ~ImageBox() override;

    const BitmapPicture &picture() const { return m_picture; }

    /**
     * Shows a newly loaded picture: the markers are dropped, the zoom is set to 100 and the
     * top-left corner shown.
     */
    void showPicture(BitmapPicture picture);

    /**
     * Paints pixels into the shown picture for as long as it lives; the only way to change
     * the picture in place. Its start drops the markers and stops whatever is made from them,
     * and markers set while it lives wait for its end, so the picture never changes under
     * markers or under the marked frames made from it.
     */
    class PictureEdit
    {
    public:
        ~PictureEdit();
        PictureEdit(const PictureEdit &) = delete;
        PictureEdit &operator=(const PictureEdit &) = delete;

        /** As BitmapPicture::setPixel(). */
        void setPixel(int x, int y, std::int32_t colourValue)
        {
            m_box.m_picture.setPixel(x, y, colourValue);
        }

    private:
        friend class ImageBox;
        explicit PictureEdit(ImageBox &box);

        ImageBox &m_box;
    };
    [[nodiscard]] PictureEdit editPicture() { return PictureEdit(*this); }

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
    /** The picture pixel under a viewport position, or nothing outside the shown picture. */
    std::optional<QPoint> pixelAt(const QPointF &viewPoint) const;

    /** Scrolls so that the picture position lies at the viewport position, as far as the
     * scroll range allows. */
    void placeImagePoint(const QPointF &imagePoint, const QPointF &viewPoint);
    /** Scrolls the middle of a pixel to the middle of the view. */
    void centreOnPixel(QPoint pixel);

    /**
     * Outlines one pixel in the view (drawn over the picture, never into it) until the next
     * mouse click in the box; nothing removes the outline.
     */
    void setMarker(std::optional<QPoint> pixel);
    std::optional<QPoint> marker() const { return m_marker; }

    /**
     * The points marked below 100 %: each as a small square in its colour, drawn in the view
     * (never into the picture), so that a single pixel shows at any zoom. An empty index
     * marks nothing; a newly shown picture drops the index. While the picture is edited
     * they wait for the edit's end.
     */
    void setFaultMarkers(FaultMarkerIndex markers);
    const FaultMarkerIndex &faultMarkers() const { return *m_faultMarkers; }

    /**
     * The zoom whose whole marked frame the box keeps ready, made beside the event loop from
     * copies of the picture and markers whenever the markers are set or this zoom changes, so
     * that a later zoom there shows at once; until it is ready, that zoom draws as any other.
     * 0 keeps nothing ready.
     */
    void setPreparedZoom(int percent);
    int preparedZoom() const { return m_preparedZoom; }
    /** Whether the marked frame of preparedZoom() is ready to show. */
    bool isPreparedFrameReady() const;

    /** A text shown in the middle of the box while it has no picture; empty shows nothing. */
    void setPlaceholderText(const QString &text);
    QString placeholderText() const { return m_placeholderText; }

    /** Scroll amount of Page Up/Down and Home/End for a visible extent. */
    static int pageStep(int visibleExtent);

signals:
    /** The wheel turned with Ctrl held, notches away from the user positive, at viewPoint. */
    void zoomWheelTurned(int notches, QPointF viewPoint);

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
    void drawMarker(QPainter &painter) const;
    void drawMarkedFrame(QPainter &painter, QPoint at, const QRect &area);
    QImage wholeMarkedFrame();
    QSize shownSizeAt(int zoom) const;
    void prepareMarkedFrame();
    void endEdit();
    void drawPlaceholder(QPainter &painter) const;
    int takeWheelNotches(int angle);
    bool scrollByKey(int key, Qt::KeyboardModifiers modifiers);

    BitmapPicture m_picture;
    int m_zoom = 100;
    QSize m_shownSize;
    std::optional<QPoint> m_dragStart;
    QPoint m_dragScrollStart;
    int m_wheelAngle = 0;
    std::optional<QPoint> m_marker;
    QString m_placeholderText;
    /** Shared with a preparation under way, which reads it beside the event loop. */
    std::shared_ptr<const FaultMarkerIndex> m_faultMarkers;
    /** The picture edits under way, and the markers set during them. */
    int m_edits = 0;
    std::optional<FaultMarkerIndex> m_markersAfterEdit;
    /** The whole shown picture with its markers, kept while zoom and markers stay. */
    QImage m_markedFrame;
    int m_preparedZoom = 0;
    /** The whole marked frame at m_preparedZoom once made, kept while the markers stay. */
    QImage m_preparedFrame;
    /** Makes m_preparedFrame beside the event loop; last, so that it ends first. */
    BackgroundJob m_preparation;
};

} // namespace mapvet
