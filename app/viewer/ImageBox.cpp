#include "viewer/ImageBox.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <stop_token>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace mapvet {

namespace {

constexpr int WheelNotch = 120;
/** The marker's outline is at least this wide, so that it shows at any zoom. */
constexpr int MarkerMinimumSize = 9;
/**
 * Below 100 % a shown picture of up to this many pixels is kept, sampled and marked, so that
 * a frame is a copy; a larger one is sampled and marked for the visible part at each frame.
 */
constexpr qint64 MarkedFrameLimit = qint64(4) << 20;
/** A marked area of this many pixels or more is drawn on two cores. */
constexpr qint64 TwoBandArea = qint64(256) << 10;

int shownExtent(int extent, int zoom)
{
    return static_cast<int>((static_cast<qint64>(extent) * zoom + 50) / 100);
}

/** Moves bar by step, or to the end that step points at; always true, for key handling. */
bool scrollBarBy(QScrollBar *bar, int step, bool toEdge)
{
    if (toEdge)
        bar->setValue(step < 0 ? bar->minimum() : bar->maximum());
    else
        bar->setValue(bar->value() + step);
    return true;
}

/** Position of the picture's first shown pixel along one axis of the viewport. */
int originAlong(int shown, int view, int scrolled)
{
    return shown < view ? (view - shown) / 2 : -scrolled;
}

/** For each shown position of area along one axis, the picture pixel drawn there. */
std::vector<int> sourceIndices(int areaStart, int areaLength, int extent, int shown)
{
    std::vector<int> indices(static_cast<std::size_t>(areaLength));
    for (int i = 0; i < areaLength; ++i)
        indices[static_cast<std::size_t>(i)]
            = static_cast<int>(static_cast<qint64>(areaStart + i) * extent / shown);
    return indices;
}

/** Opaque colours of a palette picture's entries, every index from 0 to 255 covered. */
std::vector<QRgb> opaquePalette(const QImage &picture)
{
    std::vector<QRgb> palette(256, qRgb(0, 0, 0));
    for (int i = 0; i < std::min(picture.colorCount(), 256); ++i)
        palette[static_cast<std::size_t>(i)] = picture.color(i) | 0xFF000000u;
    return palette;
}

/**
 * Draws rows of the part area (in shown-picture coordinates) of a picture shown at size shown,
 * each shown pixel taken from the nearest picture pixel. Costs only the area's pixels.
 */
class NearestSampler
{
public:
    NearestSampler(const QImage &picture, QSize shown, const QRect &area)
        : m_picture(picture)
        , m_columns(sourceIndices(area.x(), area.width(), picture.width(), shown.width()))
        , m_rows(sourceIndices(area.y(), area.height(), picture.height(), shown.height()))
        , m_palette(picture.format() == QImage::Format_Indexed8 ? opaquePalette(picture)
                                                                : std::vector<QRgb>())
    {
    }

    /** Whether area rows y - 1 and y show the same picture row. */
    bool repeatsRow(int y) const
    {
        return y > 0 && m_rows[std::size_t(y)] == m_rows[std::size_t(y - 1)];
    }

    /** Draws area row y into line. */
    void fill(int y, QRgb *line) const
    {
        eachColumn(y, [line](int x, QRgb colour) { line[x] = colour; });
    }

    /** Draws area row y into the pixels of line that hold 0, leaving the others. */
    void fillGaps(int y, QRgb *line) const
    {
        eachColumn(
            y, [line](int x, QRgb colour) { line[x] = colour; }, line);
    }

private:
    /**
     * Hands each column's colour to set, skipping the columns where skip holds a non-zero:
     * where markers cover most of a row, most of the picture row is never read.
     */
    template <typename Set> void eachColumn(int y, Set &&set, const QRgb *skip = nullptr) const
    {
        const uchar *source = m_picture.constScanLine(m_rows[std::size_t(y)]);
        const int width = int(m_columns.size());
        const int *columns = m_columns.data();
        if (!m_palette.empty()) {
            for (int x = 0; x < width; ++x) {
                if (!skip || skip[x] == 0)
                    set(x, m_palette[source[columns[x]]]);
            }
            return;
        }
        const auto *pixels = reinterpret_cast<const QRgb *>(source);
        for (int x = 0; x < width; ++x) {
            if (!skip || skip[x] == 0)
                set(x, pixels[columns[x]] | 0xFF000000u);
        }
    }

    const QImage &m_picture;
    std::vector<int> m_columns;
    std::vector<int> m_rows;
    /** Empty for a picture without a palette. */
    std::vector<QRgb> m_palette;
};

/**
 * The part area (in shown-picture coordinates) of picture shown at size shown, each shown
 * pixel taken from the nearest picture pixel. Costs only the area's pixels.
 */
QImage sampleNearest(const QImage &picture, QSize shown, const QRect &area)
{
    QImage out(area.size(), QImage::Format_RGB32);
    const NearestSampler sampler(picture, shown, area);
    for (int y = 0; y < area.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        if (sampler.repeatsRow(y))
            std::memcpy(line, out.constScanLine(y - 1), std::size_t(out.bytesPerLine()));
        else
            sampler.fill(y, line);
    }
    return out;
}

/**
 * Runs drawBand(first, end) over the rows [0, height) of an area of pixels: on two cores at
 * once, in two bands, when that is allowed and the area is large enough to pay for a thread.
 * A fork and join inside one drawing, not a job for the event loop: the caller needs the
 * whole area before it returns, so the second band's thread is joined here and its failure
 * thrown here, and no more than one thread is ever added.
 */
template <typename DrawBand>
void inBands(int height, qint64 pixels, bool mayUseTwoCores, DrawBand &&drawBand)
{
    if (!mayUseTwoCores || pixels < TwoBandArea || height < 2
        || std::thread::hardware_concurrency() < 2) {
        drawBand(0, height);
        return;
    }
    const int middle = height / 2;
    std::exception_ptr failure;
    std::jthread lower;
    try {
        lower = std::jthread([&] {
            try {
                drawBand(middle, height);
            } catch (...) {
                failure = std::current_exception();
            }
        });
    } catch (const std::system_error &) {
        drawBand(middle, height);
    }
    drawBand(0, middle);
    if (lower.joinable())
        lower.join();
    if (failure)
        std::rethrow_exception(failure);
}

/** How a marked area is drawn: on the event loop's thread, or beside it until stopped. */
struct MarkedDrawing
{
    bool mayUseTwoCores = true;
    std::stop_token stop;
};

/**
 * As sampleNearest(), with the markers drawn over it; the picture is read only where no
 * marker covers it. A drawing that is stopped returns a null image.
 */
QImage sampleMarked(const QImage &picture, QSize shown, const QRect &area,
    const FaultMarkerIndex &markers, const MarkedDrawing &drawing = {})
{
    QImage out(area.size(), QImage::Format_RGB32);
    if (out.isNull())
        return out;
    uchar *const bits = out.bits();
    const qsizetype bytesPerLine = out.bytesPerLine();
    const qint64 pixels = qint64(area.width()) * area.height();
    inBands(area.height(), pixels, drawing.mayUseTwoCores, [&](int first, int end) {
        const QRect band(area.x(), area.y() + first, area.width(), end - first);
        const NearestSampler sampler(picture, shown, band);
        FaultMarkerRows marked = markers.rows(band, shown, area);
        for (int y = 0; y < band.height(); ++y) {
            if (drawing.stop.stop_requested())
                return;
            auto *line = reinterpret_cast<QRgb *>(bits + (first + y) * bytesPerLine);
            if (marked.draw(y, line))
                sampler.fillGaps(y, line);
            else
                sampler.fill(y, line);
        }
    });
    return drawing.stop.stop_requested() ? QImage() : out;
}

} // namespace

ImageBox::ImageBox(QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_faultMarkers(std::make_shared<const FaultMarkerIndex>())
{
    setFocusPolicy(Qt::ClickFocus);
}

ImageBox::~ImageBox() = default;

void ImageBox::showPicture(BitmapPicture picture)
{
    m_picture = std::move(picture);
    setFaultMarkers({});
    m_zoom = 100;
    m_shownSize = m_picture.size();
    updateScrollRanges();
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    viewport()->update();
}

void ImageBox::setZoom(int percent)
{
    percent = std::max(percent, 0);
    if (percent == m_zoom)
        return;
    const QPointF centre = mapToImage(QRectF(viewport()->rect()).center());
    m_zoom = percent;
    m_shownSize = QSize(shownExtent(m_picture.size().width(), percent),
        shownExtent(m_picture.size().height(), percent));
    updateScrollRanges();
    centreOn(centre);
    viewport()->update();
}

QPointF ImageBox::mapToImage(const QPointF &viewPoint) const
{
    const QSize size = m_picture.size();
    if (m_shownSize.isEmpty())
        return QRectF(QPointF(), QSizeF(size)).center();
    const QPointF offset = viewPoint - QPointF(pictureOrigin());
    return { offset.x() * size.width() / m_shownSize.width(),
        offset.y() * size.height() / m_shownSize.height() };
}

QPointF ImageBox::mapToView(const QPointF &imagePoint) const
{
    const QSize size = m_picture.size();
    if (size.isEmpty())
        return QPointF(pictureOrigin());
    return QPointF(pictureOrigin())
        + QPointF(imagePoint.x() * m_shownSize.width() / size.width(),
            imagePoint.y() * m_shownSize.height() / size.height());
}

std::optional<QPoint> ImageBox::pixelAt(const QPointF &viewPoint) const
{
    if (m_shownSize.isEmpty() || !QRectF(pictureOrigin(), m_shownSize).contains(viewPoint))
        return std::nullopt;
    const QPointF imagePoint = mapToImage(viewPoint);
    const QPoint pixel(int(std::floor(imagePoint.x())), int(std::floor(imagePoint.y())));
    if (!QRect(QPoint(), m_picture.size()).contains(pixel))
        return std::nullopt;
    return pixel;
}

void ImageBox::placeImagePoint(const QPointF &imagePoint, const QPointF &viewPoint)
{
    const QPointF inPicture = mapToView(imagePoint) - QPointF(pictureOrigin());
    horizontalScrollBar()->setValue(qRound(inPicture.x() - viewPoint.x()));
    verticalScrollBar()->setValue(qRound(inPicture.y() - viewPoint.y()));
}

void ImageBox::centreOnPixel(QPoint pixel)
{
    centreOn(QPointF(pixel) + QPointF(0.5, 0.5));
}

void ImageBox::setMarker(std::optional<QPoint> pixel)
{
    m_marker = pixel;
    viewport()->update();
}

int ImageBox::pageStep(int visibleExtent)
{
    return std::max(visibleExtent - 20, visibleExtent / 3 * 2);
}

void ImageBox::paintEvent(QPaintEvent *event)
{
    if (m_picture.isNull()) {
        QPainter painter(viewport());
        drawPlaceholder(painter);
        return;
    }
    const QRect shown(pictureOrigin(), m_shownSize);
    const QRect visible = shown.intersected(event->rect());
    if (visible.isEmpty())
        return;
    QPainter painter(viewport());
    const QRect area = visible.translated(-shown.topLeft());
    const QImage &picture = m_picture.image();
    if (m_shownSize == picture.size() && picture.format() == QImage::Format_RGB32)
        painter.drawImage(visible.topLeft(), picture, area); // a plain copy at 100 %
    else if (m_zoom < 100 && !m_faultMarkers->isEmpty())
        drawMarkedFrame(painter, visible.topLeft(), area);
    else
        painter.drawImage(visible.topLeft(), sampleNearest(picture, m_shownSize, area));
    drawMarker(painter);
}

ImageBox::PictureEdit::PictureEdit(ImageBox &box)
    : m_box(box)
{
    if (m_box.m_edits == 0)
        m_box.setFaultMarkers({});
    ++m_box.m_edits;
}

ImageBox::PictureEdit::~PictureEdit()
{
    m_box.endEdit();
}

void ImageBox::endEdit()
{
    if (--m_edits > 0 || !m_markersAfterEdit)
        return;
    // Held back by a failure, the markers would never show: the picture shows without them.
    try {
        setFaultMarkers(*std::exchange(m_markersAfterEdit, std::nullopt));
    } catch (const std::exception &) {
        m_markersAfterEdit.reset();
    }
}

void ImageBox::setFaultMarkers(FaultMarkerIndex markers)
{
    if (m_edits > 0) {
        m_markersAfterEdit = std::move(markers);
        return;
    }
    m_preparation.cancel();
    m_faultMarkers = std::make_shared<const FaultMarkerIndex>(std::move(markers));
    m_markedFrame = QImage();
    m_preparedFrame = QImage();
    prepareMarkedFrame();
    viewport()->update();
}

void ImageBox::setPreparedZoom(int percent)
{
    percent = std::max(percent, 0);
    if (percent == m_preparedZoom)
        return;
    m_preparation.cancel();
    m_preparedZoom = percent;
    m_preparedFrame = QImage();
    prepareMarkedFrame();
}

bool ImageBox::isPreparedFrameReady() const
{
    return !m_preparedFrame.isNull();
}

QSize ImageBox::shownSizeAt(int zoom) const
{
    return { shownExtent(m_picture.size().width(), zoom),
        shownExtent(m_picture.size().height(), zoom) };
}

/**
 * Starts making the whole marked frame of the prepared zoom beside the event loop, when that
 * frame is one the box keeps and the view does not show it already (its first frame makes it).
 */
void ImageBox::prepareMarkedFrame()
{
    const QSize shown = shownSizeAt(m_preparedZoom);
    if (m_preparedZoom >= 100 || m_faultMarkers->isEmpty() || shown.isEmpty()
        || qint64(shown.width()) * shown.height() > MarkedFrameLimit || m_preparedZoom == m_zoom)
        return;
    // One core: the other stays free for the window. A frame that fails (out of memory) is
    // drawn when shown instead.
    m_preparation.start(
        [picture = m_picture.image(), markers = m_faultMarkers, shown](std::stop_token stop) {
            return sampleMarked(
                picture, shown, QRect(QPoint(), shown), *markers, { false, std::move(stop) });
        },
        [this](JobOutcome<QImage> frame) {
            if (frame.result)
                m_preparedFrame = std::move(*frame.result);
        });
}

/** Draws the area of the shown picture (shown-picture coordinates) with the points marked. */
void ImageBox::drawMarkedFrame(QPainter &painter, QPoint at, const QRect &area)
{
    const QImage &picture = m_picture.image();
    if (qint64(m_shownSize.width()) * m_shownSize.height() > MarkedFrameLimit) {
        painter.drawImage(at, sampleMarked(picture, m_shownSize, area, *m_faultMarkers));
        return;
    }
    if (m_markedFrame.size() != m_shownSize)
        m_markedFrame = wholeMarkedFrame();
    painter.drawImage(at, m_markedFrame, area);
}

/** The whole shown picture with its markers: the prepared one when it is of this size. */
QImage ImageBox::wholeMarkedFrame()
{
    const bool prepared = m_shownSize == shownSizeAt(m_preparedZoom);
    if (prepared && m_preparedFrame.isNull()) {
        // An unfinished one is waited for: stopped, it would run on to its next check and
        // hold up the frame drawn here more than it costs to let it finish.
        m_preparation.finish();
    }
    if (prepared && !m_preparedFrame.isNull())
        return m_preparedFrame;
    QImage frame = sampleMarked(
        m_picture.image(), m_shownSize, QRect(QPoint(), m_shownSize), *m_faultMarkers);
    if (prepared)
        m_preparedFrame = frame;
    return frame;
}

void ImageBox::drawMarker(QPainter &painter) const
{
    if (!m_marker)
        return;
    QRectF square(mapToView(QPointF(*m_marker)), mapToView(QPointF(*m_marker + QPoint(1, 1))));
    square = square.adjusted(-2, -2, 2, 2);
    if (square.width() < MarkerMinimumSize)
        square.adjust(-(MarkerMinimumSize - square.width()) / 2, 0,
            (MarkerMinimumSize - square.width()) / 2, 0);
    if (square.height() < MarkerMinimumSize)
        square.adjust(0, -(MarkerMinimumSize - square.height()) / 2, 0,
            (MarkerMinimumSize - square.height()) / 2);
    // Black around white shows on any colour of the map.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 3));
    painter.drawRect(square);
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(square);
}

void ImageBox::setPlaceholderText(const QString &text)
{
    m_placeholderText = text;
    viewport()->update();
}

void ImageBox::drawPlaceholder(QPainter &painter) const
{
    if (m_placeholderText.isEmpty())
        return;
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(viewport()->rect(), Qt::AlignCenter | Qt::TextWordWrap, m_placeholderText);
}

void ImageBox::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRanges();
}

void ImageBox::scrollContentsBy(int, int)
{
    viewport()->update();
}

void ImageBox::mousePressEvent(QMouseEvent *event)
{
    if (m_marker)
        setMarker(std::nullopt);
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    m_dragStart = event->position().toPoint();
    m_dragScrollStart = QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
    viewport()->setCursor(Qt::SizeAllCursor);
}

void ImageBox::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragStart)
        return;
    const QPoint moved = event->position().toPoint() - *m_dragStart;
    horizontalScrollBar()->setValue(m_dragScrollStart.x() - moved.x());
    verticalScrollBar()->setValue(m_dragScrollStart.y() - moved.y());
}

void ImageBox::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_dragStart)
        return;
    m_dragStart.reset();
    viewport()->unsetCursor();
}

void ImageBox::wheelEvent(QWheelEvent *event)
{
    const QPoint angle = event->angleDelta();
    event->accept();
    if (event->modifiers().testFlag(Qt::ControlModifier)) {
        if (const int notches = takeWheelNotches(angle.y()))
            emit zoomWheelTurned(notches, event->position());
        return;
    }
    const bool horizontal = event->modifiers().testFlag(Qt::ShiftModifier) || angle.y() == 0;
    const int notches = takeWheelNotches(angle.y() != 0 ? angle.y() : angle.x());
    QScrollBar *bar = horizontal ? horizontalScrollBar() : verticalScrollBar();
    bar->setValue(bar->value() - notches * ScrollStep);
}

/** Whole notches of the wheel turned so far; high-resolution wheels send parts of one. */
int ImageBox::takeWheelNotches(int angle)
{
    m_wheelAngle += angle;
    const int notches = m_wheelAngle / WheelNotch;
    m_wheelAngle -= notches * WheelNotch;
    return notches;
}

void ImageBox::keyPressEvent(QKeyEvent *event)
{
    if (!scrollByKey(event->key(), event->modifiers()))
        QAbstractScrollArea::keyPressEvent(event);
}

bool ImageBox::scrollByKey(int key, Qt::KeyboardModifiers modifiers)
{
    const bool toEdge = modifiers.testFlag(Qt::ControlModifier);
    const int across = pageStep(viewport()->width());
    const int down = pageStep(viewport()->height());
    switch (key) {
    case Qt::Key_Left:
        return scrollBarBy(horizontalScrollBar(), -ScrollStep, toEdge);
    case Qt::Key_Right:
        return scrollBarBy(horizontalScrollBar(), ScrollStep, toEdge);
    case Qt::Key_Up:
        return scrollBarBy(verticalScrollBar(), -ScrollStep, toEdge);
    case Qt::Key_Down:
        return scrollBarBy(verticalScrollBar(), ScrollStep, toEdge);
    case Qt::Key_PageUp:
        return scrollBarBy(verticalScrollBar(), -down, false);
    case Qt::Key_PageDown:
        return scrollBarBy(verticalScrollBar(), down, false);
    case Qt::Key_Home:
        return scrollBarBy(horizontalScrollBar(), -across, false);
    case Qt::Key_End:
        return scrollBarBy(horizontalScrollBar(), across, false);
    default:
        return false;
    }
}

QPoint ImageBox::pictureOrigin() const
{
    const QSize view = viewport()->size();
    return { originAlong(m_shownSize.width(), view.width(), horizontalScrollBar()->value()),
        originAlong(m_shownSize.height(), view.height(), verticalScrollBar()->value()) };
}

void ImageBox::updateScrollRanges()
{
    const QSize view = viewport()->size();
    const auto fit = [](QScrollBar *bar, int shown, int visible) {
        bar->setRange(0, std::max(0, shown - visible));
        bar->setPageStep(visible);
        bar->setSingleStep(ScrollStep);
    };
    fit(horizontalScrollBar(), m_shownSize.width(), view.width());
    fit(verticalScrollBar(), m_shownSize.height(), view.height());
    // Qt shows or hides bars "as needed" through a queued call; making it now gives a centring
    // that follows a zoom the view size the user will see (the view's resize comes back here).
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void ImageBox::centreOn(const QPointF &imagePoint)
{
    placeImagePoint(imagePoint, QRectF(viewport()->rect()).center());
}

} // namespace mapvet
