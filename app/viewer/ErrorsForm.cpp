#include "viewer/ErrorsForm.h"

#include "check/ErrorPointList.h"
#include "shell/BusyCursor.h"
#include "shell/Dialogs.h"
#include "shell/SafeCall.h"
#include "text/IntegerText.h"
#include "text/SplitDelimited.h"
#include "viewer/ErrorsSource.h"
#include "viewer/ImageBox.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QProgressBar>
#include <QScreen>
#include <QSlider>
#include <QStyle>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <utility>

namespace mapvet {

namespace {

const QString Caption = QStringLiteral("Mapvet Checker - Errors");
constexpr QSize ClientSize(641, 480);
constexpr int FreeBelowPicture = 62;
constexpr int TrackBarFromBottom = 56;
constexpr int TrackBarHeight = 34;
constexpr int ProgressHeight = 16;
constexpr int MaximumZoom = 500;
constexpr int ZoomTickInterval = 50;
constexpr int ZoomPageStep = 2;
/** Each notch of Ctrl+wheel zooms by this factor; the smallest zoom it reaches is 1. */
constexpr double WheelZoomFactor = 1.25;
constexpr int MinimumWheelZoom = 1;

/** Windows opened so far, so that the newest open one can be told. */
int windowsOpened = 0;

} // namespace

TErrorsForm::TErrorsForm(ErrorsSource &source, const QWidget *centreOver)
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint)
    , m_source(source)
    , m_serial(++windowsOpened)
{
    setObjectName(QStringLiteral("ErrorsForm"));
    setWindowTitle(Caption);
    createControls();
    resize(ClientSize);
    const QRect over = centreOver ? centreOver->frameGeometry() : screen()->availableGeometry();
    move(over.center() - rect().center());
    TrackBar->setFocus();
    FormCreate();
}

TErrorsForm *TErrorsForm::newest()
{
    TErrorsForm *newest = nullptr;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        auto *form = qobject_cast<TErrorsForm *>(window);
        if (form && !form->m_closed && (!newest || form->m_serial > newest->m_serial))
            newest = form;
    }
    return newest;
}

TErrorsForm *TErrorsForm::open(ErrorsSource &source, const QWidget *mainWindow)
{
    auto *form = new TErrorsForm(source, mainWindow);
    form->show();
    return form;
}

void TErrorsForm::closeAll()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *form = qobject_cast<TErrorsForm *>(window))
            form->close();
    }
}

void TErrorsForm::createControls()
{
    Obrazek = new ImageBox(this);
    Obrazek->setObjectName(QStringLiteral("Obrazek"));
    Obrazek->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Obrazek, &QWidget::customContextMenuRequested, this, &TErrorsForm::showContextMenu);
    connect(Obrazek, &ImageBox::zoomWheelTurned, this, &TErrorsForm::zoomAtPoint);
    Obrazek->viewport()->installEventFilter(this);

    UlozitJako = new QAction(QStringLiteral("Save as"), this);
    UlozitJako->setObjectName(QStringLiteral("UlozitJako"));
    UlozitJako->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    UlozitJako->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(UlozitJako, &QAction::triggered, this, &TErrorsForm::UlozitJakoClick);
    Obrazek->addAction(UlozitJako);
    PravyStisk = new QMenu(this);
    PravyStisk->setObjectName(QStringLiteral("PravyStisk"));
    PravyStisk->addAction(UlozitJako);
    NextError = addShortcutCommand("NextError", QStringLiteral("Next error"), Qt::Key_F3);
    connect(NextError, &QAction::triggered, this, &TErrorsForm::NextErrorClick);
    PreviousError = addShortcutCommand(
        "PreviousError", QStringLiteral("Previous error"), Qt::SHIFT | Qt::Key_F3);
    connect(PreviousError, &QAction::triggered, this, &TErrorsForm::PreviousErrorClick);

    TrackBar = new QSlider(Qt::Horizontal, this);
    TrackBar->setObjectName(QStringLiteral("TrackBar"));
    TrackBar->setRange(0, MaximumZoom);
    TrackBar->setValue(100);
    TrackBar->setTickPosition(QSlider::TicksBelow);
    TrackBar->setTickInterval(ZoomTickInterval);
    TrackBar->setSingleStep(1);
    TrackBar->setPageStep(ZoomPageStep);
    connect(TrackBar, &QSlider::valueChanged, this, &TErrorsForm::TrackBarChange);
    connect(TrackBar, &QSlider::sliderReleased, this, &TErrorsForm::TrackBarChange);
    connect(TrackBar, &QSlider::sliderMoved, this, &TErrorsForm::showZoomTip);
    connect(TrackBar, &QSlider::sliderReleased, this, &QToolTip::hideText);

    Ukazatel = new QProgressBar(this);
    Ukazatel->setObjectName(QStringLiteral("Ukazatel"));
    Ukazatel->setRange(0, 100);
    Ukazatel->setValue(0);
    Ukazatel->setTextVisible(false);
    Ukazatel->setFocusPolicy(Qt::NoFocus);
}

/** A context menu command whose key works anywhere in the window. */
QAction *TErrorsForm::addShortcutCommand(const char *name, const QString &caption, QKeySequence key)
{
    auto *action = new QAction(caption, this);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
    PravyStisk->addAction(action);
    return action;
}

void TErrorsForm::FormCreate()
{
    // Low priority lets the window's first drawing go before the painting starts.
    QCoreApplication::postEvent(this, new QEvent(WM_DRAWERRORS), Qt::LowEventPriority);
}

bool TErrorsForm::event(QEvent *event)
{
    if (event->type() != WM_DRAWERRORS)
        return QWidget::event(event);
    handleDrawErrors();
    return true;
}

bool TErrorsForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != Obrazek->viewport())
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        showPixelTip(help->pos(), help->globalPos());
        return true;
    }
    if (event->type() == QEvent::Leave)
        m_probe.release();
    return false;
}

void TErrorsForm::closeEvent(QCloseEvent *event)
{
    m_closed = true;
    event->accept();
    if (!m_painting)
        deleteLater();
}

void TErrorsForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Obrazek->setGeometry(0, 0, width(), height() - FreeBelowPicture);
    TrackBar->setGeometry(0, height() - TrackBarFromBottom, width(), TrackBarHeight);
    Ukazatel->setGeometry(0, height() - ProgressHeight, width(), ProgressHeight);
}

void TErrorsForm::TrackBarChange()
{
    const int position = TrackBar->value();
    Obrazek->setZoom(position);
    setWindowTitle(QStringLiteral("%1 (%2%)").arg(Caption).arg(position));
}

void TErrorsForm::showPixel(QPoint pixel)
{
    if (!m_pictureLoaded) {
        m_pendingPixel = pixel;
        return;
    }
    if (TrackBar->value() == PixelZoom)
        TrackBarChange();
    else
        TrackBar->setValue(PixelZoom);
    centreOnPixel(pixel);
}

void TErrorsForm::NextErrorClick()
{
    stepToPoint(1);
}

void TErrorsForm::PreviousErrorClick()
{
    stepToPoint(-1);
}

void TErrorsForm::centreOnPixel(QPoint pixel)
{
    Obrazek->centreOnPixel(pixel);
    Obrazek->setMarker(pixel);
}

// Wraps around at either end. An entry at the same pixel as the one shown is passed over, so
// that every step moves: a "Wrong Z 35" pixel has two entries in a row.
void TErrorsForm::stepToPoint(int direction)
{
    const ErrorPointList *points = m_source.errorPoints();
    if (!m_pictureLoaded || !points || points->isEmpty())
        return;
    const qsizetype count = points->count();
    const auto pixelOf = [points](qsizetype index) {
        const ErrorPoint &point = points->at(index);
        return QPoint(point.x, point.y);
    };
    qsizetype index = std::min(m_pointIndex, count - 1);
    const std::optional<QPoint> shown
        = index >= 0 ? std::optional<QPoint>(pixelOf(index)) : std::nullopt;
    if (index < 0)
        index = direction > 0 ? count - 1 : 0;
    for (qsizetype tried = 0; tried < count; ++tried) {
        index = (index + direction + count) % count;
        if (!shown || pixelOf(index) != *shown)
            break;
    }
    m_pointIndex = index;
    centreOnPixel(pixelOf(index));
}

/** Ctrl+wheel: the track bar moves by a factor, and the picture point under the pointer stays. */
void TErrorsForm::zoomAtPoint(int notches, QPointF viewPoint)
{
    const int zoom = TrackBar->value();
    if (notches < 0 && zoom <= MinimumWheelZoom)
        return;
    int next = int(std::lround(zoom * std::pow(WheelZoomFactor, notches)));
    if (next == zoom)
        next += notches > 0 ? 1 : -1;
    const QPointF imagePoint = Obrazek->mapToImage(viewPoint);
    TrackBar->setValue(std::clamp(next, MinimumWheelZoom, MaximumZoom));
    Obrazek->placeImagePoint(imagePoint, viewPoint);
}

void TErrorsForm::showPixelTip(const QPoint &viewportPosition, const QPoint &globalPosition)
{
    const std::optional<QPoint> pixel = Obrazek->pixelAt(viewportPosition);
    if (!pixel) {
        QToolTip::hideText();
        return;
    }
    // The tip goes when the pointer leaves the pixel, so the next pixel gets its own.
    const QRect shownPixel = QRectF(
        Obrazek->mapToView(QPointF(*pixel)), Obrazek->mapToView(QPointF(*pixel + QPoint(1, 1))))
                                 .toAlignedRect();
    QToolTip::showText(globalPosition,
        m_probe.describe(m_source.runSummary(), pixel->x(), pixel->y()), Obrazek->viewport(),
        shownPixel);
}

void TErrorsForm::UlozitJakoClick()
{
    const QString path
        = Dialogs::current().saveFile(this, QStringLiteral("Save Bitmap with errors ..."),
            QStringLiteral("Bitmaps (*.bmp)"), m_saveName);
    if (path.isEmpty())
        return;
    m_saveName = path;
    QString error;
    bool saved = false;
    {
        BusyCursor busy;
        saved = Obrazek->picture().save(path, error);
    }
    if (!saved)
        Dialogs::current().showError(this, error);
}

void TErrorsForm::handleDrawErrors()
{
    if (m_closed)
        return;
    m_painting = true;
    safeCall(this, [this] { drawErrors(); });
    m_painting = false;
    emit paintingFinished();
    if (m_closed)
        deleteLater();
}

void TErrorsForm::drawErrors()
{
    QString error;
    if (!loadPicture(error)) {
        Dialogs::current().showError(this, error);
        return;
    }
    m_pictureLoaded = true;
    if (m_pendingPixel)
        showPixel(*std::exchange(m_pendingPixel, std::nullopt));
    // A run started or the main window closed during a pass may change or release the list.
    const ErrorPointList *livePoints = m_source.errorPoints();
    paintPoints(livePoints ? ErrorPointList(*livePoints) : ErrorPointList());
}

bool TErrorsForm::loadPicture(QString &error)
{
    BusyCursor busy;
    const bool loaded = Obrazek->picture().load(m_source.terrainPath(), error);
    Obrazek->announcePicture();
    return loaded;
}

void TErrorsForm::paintPoints(const ErrorPointList &points)
{
    BusyCursor busy;
    const qsizetype count = points.count();
    Ukazatel->setRange(0, static_cast<int>(count - 1));
    Ukazatel->setValue(0);
    DelimitedFields fields;
    qsizetype sincePass = 0;
    for (qsizetype i = 0; i < count; ++i) {
        SplitDelimited(',', points.text(i), fields);
        paintPoint(fields);
        if (sincePass >= i / 10) {
            passThroughEventLoop(i);
            if (m_closed)
                return;
            sincePass = 0;
        }
        ++sincePass;
    }
    if (count > 0)
        Ukazatel->setValue(static_cast<int>(count - 1));
    Obrazek->viewport()->update();
}

void TErrorsForm::paintPoint(const DelimitedFields &fields)
{
    if (fields.fields.size() < 3)
        return;
    const std::optional<std::int32_t> x = parseInteger(fields.fields[0]);
    const std::optional<std::int32_t> y = parseInteger(fields.fields[1]);
    if (!x || !y)
        return;
    const std::int32_t colour
        = fields.fields[2] == "1" ? m_source.unmatchedColour() : m_source.criticalColour();
    Obrazek->picture().setPixel(*x, *y, colour);
}

void TErrorsForm::passThroughEventLoop(qsizetype pointIndex)
{
    // The bar shows only during passes, so it is set here rather than at every point: setting
    // it costs more than painting the point.
    Ukazatel->setValue(static_cast<int>(pointIndex));
    Obrazek->viewport()->update();
    emit paintingPass(pointIndex);
    QCoreApplication::processEvents();
}

void TErrorsForm::showZoomTip(int position)
{
    const int handle = TrackBar->style()->pixelMetric(QStyle::PM_SliderLength, nullptr, TrackBar);
    const int handleLeft = QStyle::sliderPositionFromValue(
        TrackBar->minimum(), TrackBar->maximum(), position, TrackBar->width() - handle);
    const QPoint rightOfHandle(handleLeft + handle, TrackBar->height() / 2);
    QToolTip::showText(TrackBar->mapToGlobal(rightOfHandle), QString::number(position), TrackBar);
}

void TErrorsForm::showContextMenu(const QPoint &viewportPosition)
{
    PravyStisk->popup(Obrazek->viewport()->mapToGlobal(viewportPosition));
}

} // namespace mapvet
