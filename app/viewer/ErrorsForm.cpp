#include "viewer/ErrorsForm.h"

#include "check/ErrorPointList.h"
#include "colour/ColourValue.h"
#include "services/BackgroundJob.h"
#include "services/BusyCursor.h"
#include "services/Counts.h"
#include "services/Dialogs.h"
#include "services/SafeCall.h"
#include "services/WindowPlacement.h"
#include "text/IntegerText.h"
#include "viewer/BmpPicture.h"
#include "viewer/ErrorsSource.h"
#include "viewer/FaultMarkers.h"
#include "viewer/ImageBox.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QHelpEvent>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QStatusBar>
#include <QStyle>
#include <QToolTip>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace mapvet {

namespace {

const char *const Caption = QT_TRANSLATE_NOOP("mapvet::TErrorsForm", "Mapvet Checker - Errors");
constexpr QSize ClientSize(641, 480);
constexpr int FreeBelowPicture = 62;
constexpr int TrackBarFromBottom = 56;
constexpr int TrackBarHeight = 34;
constexpr int ProgressHeight = 16;
constexpr int ZoomTickInterval = 50;
constexpr int ZoomPageStep = 2;
/** The status bar added below the track bar and progress bar, at least; the window grows by it. */
constexpr int StatusBarHeight = 22;
constexpr int StatusTextIndent = 4;

const char *const LoadingText = QT_TRANSLATE_NOOP("mapvet::TErrorsForm", "Loading…");

/** Windows opened so far, so that the newest open one can be told. */
int windowsOpened = 0;

QList<TErrorsForm *> openForms()
{
    QList<TErrorsForm *> forms;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *form = qobject_cast<TErrorsForm *>(window))
            forms << form;
    }
    return forms;
}

/** A picture loaded beside the event loop, or the reason it is not. */
struct LoadedPicture
{
    BitmapPicture picture;
    QString error;
    bool loaded = false;
};

/**
 * Loads the picture at path on a thread of its own while this thread goes on handling events,
 * so that every window keeps drawing and stays usable during a long load.
 */
LoadedPicture loadBesideEventLoop(const QString &path)
{
    LoadedPicture loaded;
    QEventLoop waiting;
    BackgroundJob loading;
    loading.start(
        [path](std::stop_token) {
            LoadedPicture picture;
            picture.loaded = picture.picture.load(path, picture.error);
            return picture;
        },
        [&](JobOutcome<LoadedPicture> outcome) {
            if (outcome.result)
                loaded = std::move(*outcome.result);
            else
                loaded.error = outcome.failure;
            waiting.quit();
        });
    waiting.exec();
    // The loop also ends when the program quits; the picture is whole only once handed over.
    loading.finish();
    return loaded;
}

const char *const EarlierRunSuffixSource
    = QT_TRANSLATE_NOOP("mapvet::TErrorsForm", " - earlier run");

} // namespace

// The source text; captions carry its translation.
const QString TErrorsForm::EarlierRunSuffix = QString::fromUtf8(EarlierRunSuffixSource);

TErrorsForm::TErrorsForm(ErrorsSource &source, const QWidget *mainWindow)
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint)
    , m_source(source)
    , m_serial(++windowsOpened)
{
    setObjectName(QStringLiteral("ErrorsForm"));
    setWindowTitle(tr(Caption));
    createControls();
    m_probe.setLabels({ tr("terrain").toStdString(), tr("altitude").toStdString() });
    // The designed size, unless the screen is smaller (a large scale on a small screen).
    resize(fittedToScreen(ClientSize + QSize(0, statusBarHeight()), mainWindow));
    const QList<TErrorsForm *> forms = openForms();
    const auto shown = std::count_if(
        forms.begin(), forms.end(), [](const TErrorsForm *form) { return form->isVisible(); });
    move(placeCentredOver(size(), mainWindow, int(shown)));
    TrackBar->setFocus();
    FormCreate();
}

TErrorsForm::~TErrorsForm() = default;

TErrorsForm *TErrorsForm::newestShowingPresentPoints()
{
    TErrorsForm *newest = nullptr;
    for (TErrorsForm *form : openForms()) {
        if (form->showsPresentPoints() && (!newest || form->m_serial > newest->m_serial))
            newest = form;
    }
    return newest;
}

void TErrorsForm::noteNewRun()
{
    for (TErrorsForm *form : openForms())
        form->updateCaption();
}

void TErrorsForm::followNewRun()
{
    for (TErrorsForm *form : openForms()) {
        if (form->isOfEarlierRun())
            form->showNewRun();
    }
}

bool TErrorsForm::isOfEarlierRun() const
{
    return m_run && *m_run != m_source.runNumber();
}

// A window that has not begun painting will take the present points when it does. One
// painted during a run may lack the points found since.
bool TErrorsForm::showsPresentPoints() const
{
    if (m_closed || m_loadFailed)
        return false;
    if (!m_run)
        return true;
    const ErrorPointList *present = m_source.errorPoints();
    return !isOfEarlierRun() && present && present->count() == m_points.count();
}

TErrorsForm *TErrorsForm::open(ErrorsSource &source, const QWidget *mainWindow)
{
    auto *form = new TErrorsForm(source, mainWindow);
    form->show();
    return form;
}

void TErrorsForm::closeAll()
{
    for (TErrorsForm *form : openForms())
        form->close();
}

void TErrorsForm::createControls()
{
    Obrazek = new ImageBox(this);
    Obrazek->setObjectName(QStringLiteral("Obrazek"));
    Obrazek->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Obrazek, &QWidget::customContextMenuRequested, this, &TErrorsForm::showContextMenu);
    connect(Obrazek, &ImageBox::zoomWheelTurned, this, &TErrorsForm::zoomAtPoint);
    Obrazek->viewport()->installEventFilter(this);

    UlozitJako = new QAction(tr("Save as"), this);
    UlozitJako->setObjectName(QStringLiteral("UlozitJako"));
    UlozitJako->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    UlozitJako->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(UlozitJako, &QAction::triggered, this, &TErrorsForm::UlozitJakoClick);
    Obrazek->addAction(UlozitJako);
    PravyStisk = new QMenu(this);
    PravyStisk->setObjectName(QStringLiteral("PravyStisk"));
    PravyStisk->addAction(UlozitJako);
    addShortcutCommand("NextError", tr("Next error"), Qt::Key_F3, &TErrorsForm::showNextError);
    addShortcutCommand("PreviousError", tr("Previous error"), Qt::SHIFT | Qt::Key_F3,
        &TErrorsForm::showPreviousError);
    PravyStisk->addSeparator();
    addShortcutCommand(
        "FitToWindow", tr("Fit to window"), Qt::CTRL | Qt::Key_0, &TErrorsForm::fitToWindow);
    addShortcutCommand("ActualSize", tr("Actual size (100 %)"), Qt::CTRL | Qt::Key_1,
        &TErrorsForm::showActualSize);
    QAction *zoomInCommand = addShortcutCommand(
        "ZoomIn", tr("Zoom in"), Qt::CTRL | Qt::Key_Plus, &TErrorsForm::zoomIn);
    // Ctrl+= is the same key without Shift on most keyboards.
    zoomInCommand->setShortcuts(
        { QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal) });
    addShortcutCommand("ZoomOut", tr("Zoom out"), Qt::CTRL | Qt::Key_Minus, &TErrorsForm::zoomOut);
    addShortcutCommand("GoTo", tr("Go to…"), Qt::CTRL | Qt::Key_G, &TErrorsForm::goToPixel);
    addShortcutCommand("ShowNewRun", tr("Show the new run"), Qt::Key_F5, &TErrorsForm::showNewRun);

    TrackBar = new QSlider(Qt::Horizontal, this);
    TrackBar->setObjectName(QStringLiteral("TrackBar"));
    TrackBar->setRange(ZoomModel::MinimumPercent, ZoomModel::MaximumPercent);
    TrackBar->setValue(m_zoom.percent());
    TrackBar->setTickPosition(QSlider::TicksBelow);
    TrackBar->setTickInterval(ZoomTickInterval);
    TrackBar->setSingleStep(1);
    TrackBar->setPageStep(ZoomPageStep);
    connect(TrackBar, &QSlider::valueChanged, this, &TErrorsForm::TrackBarChange);
    connect(TrackBar, &QSlider::sliderReleased, this, &TErrorsForm::TrackBarChange);
    connect(TrackBar, &QSlider::sliderMoved, this, &TErrorsForm::showZoomTip);
    connect(TrackBar, &QSlider::sliderReleased, this, &QToolTip::hideText);
    connect(&m_zoom, &ZoomModel::zoomChanged, this, &TErrorsForm::showZoom);

    Ukazatel = new QProgressBar(this);
    Ukazatel->setObjectName(QStringLiteral("Ukazatel"));
    Ukazatel->setRange(0, 100);
    Ukazatel->setValue(0);
    Ukazatel->setTextVisible(false);
    Ukazatel->setFocusPolicy(Qt::NoFocus);
    createStatusBar();
}

void TErrorsForm::createStatusBar()
{
    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("ErrorsStatusBar"));
    m_statusBar->setSizeGripEnabled(false);
    m_pointerText = new QLabel(m_statusBar);
    m_pointerText->setObjectName(QStringLiteral("PointerText"));
    // Texts kept off the window's edges, as the main window's status bar keeps its text.
    m_pointerText->setIndent(StatusTextIndent);
    m_statusBar->addWidget(m_pointerText, 1);
    m_stepText = new QLabel(m_statusBar);
    m_stepText->setObjectName(QStringLiteral("StepText"));
    m_stepText->setContentsMargins(0, 0, StatusTextIndent, 0);
    m_statusBar->addPermanentWidget(m_stepText);
    m_newRunButton = new QPushButton(tr("Show the new run (F5)"), m_statusBar);
    m_newRunButton->setObjectName(QStringLiteral("NewRunButton"));
    m_newRunButton->setFocusPolicy(Qt::NoFocus);
    m_newRunButton->hide();
    connect(m_newRunButton, &QPushButton::clicked, this, &TErrorsForm::showNewRun);
    m_statusBar->addPermanentWidget(m_newRunButton);
    Obrazek->viewport()->setMouseTracking(true);
    for (const QScrollBar *bar : { Obrazek->horizontalScrollBar(), Obrazek->verticalScrollBar() })
        connect(bar, &QScrollBar::valueChanged, this, &TErrorsForm::refreshPointerStatus);
}

int TErrorsForm::statusBarHeight() const
{
    return std::max(StatusBarHeight, m_statusBar->sizeHint().height());
}

/** A context menu command whose key works anywhere in the window. */
QAction *TErrorsForm::addShortcutCommand(
    const char *name, const QString &caption, QKeySequence key, void (TErrorsForm::*handler)())
{
    auto *action = new QAction(caption, this);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, handler);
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

void TErrorsForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    windowHandle()->installEventFilter(this);
}

bool TErrorsForm::isExposed() const
{
    return windowHandle() && windowHandle()->isExposed();
}

bool TErrorsForm::eventFilter(QObject *watched, QEvent *event)
{
    // The window system draws the window while it delivers this event; the painting follows.
    if (watched == windowHandle() && event->type() == QEvent::Expose && m_paintWhenExposed) {
        m_paintWhenExposed = false;
        FormCreate();
        return false;
    }
    if (watched != Obrazek->viewport())
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        showPixelTip(help->pos(), help->globalPos());
        return true;
    }
    if (event->type() == QEvent::MouseMove) {
        m_pointerPosition = static_cast<QMouseEvent *>(event)->position().toPoint();
        showPointerStatus(*m_pointerPosition);
    }
    if (event->type() == QEvent::Leave) {
        m_pointerPosition.reset();
        m_probe.release();
    }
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
    // The specified controls keep their places above the status bar.
    const int bottom = height() - statusBarHeight();
    Obrazek->setGeometry(0, 0, width(), bottom - FreeBelowPicture);
    TrackBar->setGeometry(0, bottom - TrackBarFromBottom, width(), TrackBarHeight);
    Ukazatel->setGeometry(0, bottom - ProgressHeight, width(), ProgressHeight);
    m_statusBar->setGeometry(0, bottom, width(), statusBarHeight());
    prepareFitFrame();
}

void TErrorsForm::TrackBarChange()
{
    const int position = TrackBar->value();
    if (position == m_zoom.percent())
        showZoomInCaption(position); // the thumb released where it was
    else
        m_zoom.setPercent(position);
}

/** Every change of the zoom, whoever made it: the track bar and the picture box follow. */
void TErrorsForm::showZoom(int percent)
{
    {
        // The track bar mirrors the zoom; its change handler is for the user's moves.
        const QSignalBlocker mirroring(TrackBar);
        TrackBar->setValue(percent);
    }
    Obrazek->setZoom(percent);
    showZoomInCaption(percent);
    refreshPointerStatus();
}

void TErrorsForm::showZoomInCaption(int percent)
{
    m_captionZoom = percent;
    updateCaption();
}

void TErrorsForm::updateCaption()
{
    QString caption = tr(Caption);
    if (m_captionZoom)
        caption += QStringLiteral(" (%1%)").arg(*m_captionZoom);
    if (isOfEarlierRun())
        caption += tr(EarlierRunSuffixSource);
    setWindowTitle(caption);
    m_newRunButton->setVisible(isOfEarlierRun());
}

void TErrorsForm::showPixel(QPoint pixel)
{
    if (!m_pictureLoaded) {
        m_pendingPixel = pixel;
        return;
    }
    m_zoom.setPercent(PixelZoom);
    centreOnPixel(pixel);
    stepFromPixel(pixel);
}

void TErrorsForm::showNextError()
{
    stepToPoint(1);
}

void TErrorsForm::showPreviousError()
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
    if (!m_pictureLoaded || m_points.isEmpty())
        return;
    const qsizetype count = m_points.count();
    const auto pixelOf = [this](qsizetype index) {
        const ErrorPoint &point = m_points.at(index);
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
    showStep();
    centreOnPixel(pixelOf(index));
}

void TErrorsForm::showStep()
{
    if (m_pointIndex < 0) {
        m_stepText->clear();
        return;
    }
    m_stepText->setText(
        tr("%1 / %2").arg(countText(m_pointIndex + 1), countText(m_points.count())));
}

// A pixel shown by "Go to" or from a report line is where stepping goes on from; the counter
// says which point it is, or nothing for a pixel without one.
void TErrorsForm::stepFromPixel(QPoint pixel)
{
    m_pointIndex = -1;
    for (qsizetype i = 0; i < m_points.count(); ++i) {
        const ErrorPoint &point = m_points.at(i);
        if (point.x == pixel.x() && point.y == pixel.y()) {
            m_pointIndex = i;
            break;
        }
    }
    showStep();
}

/** Ctrl+wheel: a rung of the zoom per notch, and the picture point under the pointer stays. */
void TErrorsForm::zoomAtPoint(int notches, QPointF viewPoint)
{
    const QPointF imagePoint = Obrazek->mapToImage(viewPoint);
    const int before = m_zoom.percent();
    if (notches > 0)
        m_zoom.zoomIn(notches);
    else
        m_zoom.zoomOut(-notches);
    if (m_zoom.percent() != before)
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
    QString tip
        = QString::fromStdString(m_probe.describe(m_source.runSummary(), pixel->x(), pixel->y()));
    const QString kinds = faultKindsAt(*pixel);
    if (!kinds.isEmpty())
        tip += QLatin1Char('\n') + kinds;
    QToolTip::showText(globalPosition, tip, Obrazek->viewport(), shownPixel);
}

void TErrorsForm::UlozitJakoClick()
{
    const QString path = Dialogs::current().saveFile(
        this, tr("Save Bitmap with errors ..."), tr("Bitmaps (*.bmp)"), m_saveName);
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
    if (!isExposed()) {
        m_paintWhenExposed = true;
        return;
    }
    m_painting = true;
    safeCall(this, [this] { drawErrors(); });
    m_painting = false;
    m_painted = {};
    emit paintingFinished();
    if (m_closed)
        deleteLater();
    else if (std::exchange(m_reloadAfterPainting, false))
        showNewRun();
}

void TErrorsForm::drawErrors()
{
    // Said before anything else: copying the points of a large run takes a moment.
    showLoading();
    m_markerIndexing.cancel(); // those of an earlier painting
    takePoints();
    QString error;
    const bool loaded = loadPicture(error);
    if (m_closed)
        return;
    if (!loaded) {
        m_loadFailed = true;
        Dialogs::current().showError(this, error);
        return;
    }
    m_pictureLoaded = true;
    restoreView();
    if (m_pendingPixel)
        showPixel(*std::exchange(m_pendingPixel, std::nullopt));
    paintPoints();
    if (!m_closed)
        markPaintedPoints();
}

// A run started or the main window closed during a pass may change or release the list, so
// the window keeps its own copy: it paints it and steps through it.
void TErrorsForm::takePoints()
{
    const ErrorPointList *present = m_source.errorPoints();
    m_points = present ? *present : ErrorPointList();
    m_run = m_source.runNumber();
}

bool TErrorsForm::loadPicture(QString &error)
{
    BusyCursor busy;
    emit pictureLoading();
    // The box draws during the load, so the picture loads apart and moves in when whole.
    LoadedPicture loaded = loadBesideEventLoop(m_source.terrainPath());
    error = std::move(loaded.error);
    Obrazek->showPicture(std::move(loaded.picture));
    // The picture comes at 100 %; it shows at the window's zoom, which a reload keeps and the
    // track bar may have changed while it loaded.
    Obrazek->setZoom(m_zoom.percent());
    Obrazek->setPlaceholderText(QString());
    prepareFitFrame();
    return loaded.loaded;
}

void TErrorsForm::showLoading()
{
    Obrazek->setPlaceholderText(tr(LoadingText));
    repaint();
}

void TErrorsForm::paintPoints()
{
    BusyCursor busy;
    ImageBox::PictureEdit edit = Obrazek->editPicture();
    const qsizetype count = m_points.count();
    setProgressRange(count);
    m_painted.reserve(static_cast<std::size_t>(count));
    qsizetype sincePass = 0;
    for (qsizetype i = 0; i < count; ++i) {
        paintPoint(edit, m_points.at(i));
        if (sincePass >= i / 10) {
            passThroughEventLoop(i);
            if (m_closed)
                return;
            sincePass = 0;
        }
        ++sincePass;
    }
    Ukazatel->setValue(Ukazatel->maximum());
    Obrazek->viewport()->update();
}

// One step per point, the last at the end. A bar whose range is empty would show "busy"
// for good, so one point or none gets a range of one step, filled at the end.
void TErrorsForm::setProgressRange(qsizetype count)
{
    Ukazatel->setRange(0, static_cast<int>(std::max<qsizetype>(count - 1, 1)));
    Ukazatel->setValue(0);
}

// A point is read as it is kept, not through its text "x,y,kind": the list makes only
// well-formed entries, whose text would read back as the same three numbers.
void TErrorsForm::paintPoint(ImageBox::PictureEdit &edit, const ErrorPoint &point)
{
    const bool unmatched = point.kind == PointKind::Unmatched;
    const std::int32_t colour = unmatched ? m_source.unmatchedColour() : m_source.criticalColour();
    edit.setPixel(point.x, point.y, colour);
    m_painted.push_back({ point.x, point.y, point.kind, rgbOfColourValue(colour) });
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

// Sorting a million painted points into cells and blocks takes longer than painting them, so
// it is done beside the event loop: the window is usable at once, showing the painted pixels,
// and the markers come when their index is made. Whatever needs them before waits for it.
void TErrorsForm::markPaintedPoints()
{
    m_markerIndexing.start(
        [painted = std::exchange(m_painted, {}), size = Obrazek->picture().size()](
            std::stop_token) { return FaultMarkerIndex(painted, size); },
        [this](JobOutcome<FaultMarkerIndex> index) {
            // Without memory for the index, the painted pixels show without markers.
            if (index.result)
                Obrazek->setFaultMarkers(std::move(*index.result));
            emit faultMarkersReady();
        });
}

void TErrorsForm::showNewRun()
{
    if (m_closed)
        return;
    if (m_painting) {
        m_reloadAfterPainting = true;
        return;
    }
    if (m_pictureLoaded)
        m_restoreCentre = Obrazek->mapToImage(QRectF(Obrazek->viewport()->rect()).center());
    m_run.reset();
    m_pointIndex = -1;
    showStep();
    m_pictureLoaded = false;
    m_loadFailed = false;
    updateCaption();
    FormCreate();
}

// A reloaded picture shows the centre it showed before.
void TErrorsForm::restoreView()
{
    if (!m_restoreCentre)
        return;
    Obrazek->placeImagePoint(*std::exchange(m_restoreCentre, std::nullopt),
        QRectF(Obrazek->viewport()->rect()).center());
}

void TErrorsForm::fitToWindow()
{
    m_zoom.fit(Obrazek->picture().size(), Obrazek->maximumViewportSize());
}

/** The zoom at which the whole picture fits the box; 0 without a picture. */
int TErrorsForm::fitZoom() const
{
    return ZoomModel::fitPercent(Obrazek->picture().size(), Obrazek->maximumViewportSize());
}

// A zoom to fit is the usual way to look over the whole map, so the box keeps that frame ready.
void TErrorsForm::prepareFitFrame()
{
    Obrazek->setPreparedZoom(fitZoom());
}

void TErrorsForm::showActualSize()
{
    m_zoom.setPercent(100);
}

void TErrorsForm::zoomIn()
{
    zoomAtPoint(1, QRectF(Obrazek->viewport()->rect()).center());
}

void TErrorsForm::zoomOut()
{
    zoomAtPoint(-1, QRectF(Obrazek->viewport()->rect()).center());
}

void TErrorsForm::goToPixel()
{
    if (!m_pictureLoaded)
        return;
    QInputDialog dialog(this);
    dialog.setObjectName(QStringLiteral("GoToDialog"));
    dialog.setWindowTitle(tr("Go to"));
    dialog.setLabelText(tr("Column and row (x, y):"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QStringList numbers = dialog.textValue().split(
        QRegularExpression(QStringLiteral("[^0-9-]+")), Qt::SkipEmptyParts);
    const std::optional<std::int32_t> x
        = numbers.size() == 2 ? StrToInt(numbers[0].toStdString(), std::nothrow) : std::nullopt;
    const std::optional<std::int32_t> y
        = numbers.size() == 2 ? StrToInt(numbers[1].toStdString(), std::nothrow) : std::nullopt;
    if (!x || !y || !QRect(QPoint(), Obrazek->picture().size()).contains(*x, *y)) {
        Dialogs::current().showError(this,
            tr("\"%1\" is no pixel of the picture: give a column and a row inside %2 x %3.")
                .arg(dialog.textValue())
                .arg(Obrazek->picture().size().width())
                .arg(Obrazek->picture().size().height()));
        return;
    }
    centreOnPixel(QPoint(*x, *y));
    stepFromPixel(QPoint(*x, *y));
}

// A zoom or scroll by key moves the picture under a pointer that stays where it is.
void TErrorsForm::refreshPointerStatus()
{
    if (m_pointerPosition)
        showPointerStatus(*m_pointerPosition);
}

void TErrorsForm::showPointerStatus(const QPoint &viewportPosition)
{
    const std::optional<QPoint> pixel = Obrazek->pixelAt(viewportPosition);
    if (!pixel) {
        m_pointerText->clear();
        return;
    }
    QString text
        = QString::fromStdString(m_probe.statusLine(m_source.runSummary(), pixel->x(), pixel->y()));
    const QString kinds = faultKindsAt(*pixel);
    text += QStringLiteral("    ") + (kinds.isEmpty() ? tr("no fault") : kinds);
    m_pointerText->setText(text);
}

/** The kinds of fault reported at a pixel, as painted by this window: "critical, unmatched". */
QString TErrorsForm::faultKindsAt(QPoint pixel)
{
    m_markerIndexing.finish(); // an index still being made is waited for
    const std::vector<FaultMarker> markers = Obrazek->faultMarkers().at(pixel.x(), pixel.y());
    const auto critical = std::count_if(markers.begin(), markers.end(),
        [](const FaultMarker &marker) { return marker.kind == PointKind::Critical; });
    const auto unmatched = qsizetype(markers.size()) - critical;
    const std::optional<PixelProbe::Colours> colours = critical > 0
        ? m_probe.colours(m_source.runSummary(), pixel.x(), pixel.y())
        : std::nullopt;
    // A "Wrong Z 35" pixel has its own line beside the line of its colour pair.
    const bool wrongZ = colours && colours->altitude == ReservedAltitudeColour;
    QStringList kinds;
    if (critical > (wrongZ ? 1 : 0))
        kinds << tr("critical");
    if (wrongZ)
        kinds << QStringLiteral("Wrong Z 35");
    if (unmatched > 0)
        kinds << tr("unmatched");
    return kinds.join(QStringLiteral(", "));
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
