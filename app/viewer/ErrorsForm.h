#pragma once

#include "check/ErrorPointList.h"
#include "check/PixelProbe.h"
#include "services/BackgroundJob.h"
#include "viewer/ImageBox.h"
#include "viewer/ZoomModel.h"

#include <QEvent>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

class QAction;
class QKeySequence;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QSlider;
class QStatusBar;

namespace mapvet {

struct FaultMarker;
class ErrorsSource;

/** The event an errors window posts to itself to start its painting once it stands on screen. */
inline constexpr QEvent::Type WM_DRAWERRORS = static_cast<QEvent::Type>(1325);

/**
 * The errors window: a top-level window without owner that stays on top. Once it stands on
 * screen it loads the terrain bitmap named by its source, paints every reported point in the
 * colour of its kind (passing through the event loop now and then, so everything stays
 * usable), and shows the picture in Obrazek at the zoom its ZoomModel holds, which TrackBar
 * mirrors and sets; "Save as" writes the picture as a BMP file.
 *
 * Beyond that, it helps find a point: the tooltip over a pixel describes it (from the last
 * run's bitmaps and summary), Ctrl+wheel zooms around the pointer, "Next error" (F3) and
 * "Previous error" (Shift+F3) centre the points in list order, and showPixel() centres one
 * pixel for the report lists. Each outlines its pixel until the next click.
 *
 * The window is drawn, empty, before its painting begins, and says "Loading…" while the
 * picture loads: the load runs beside the event loop, so every window keeps drawing.
 * It paints from its own copy of the points, taken when the painting begins, and steps
 * through that copy. Once a later run has emptied the source's points, its caption says that
 * it shows an earlier run. The source must stay alive while a window paints; closeAll() ends
 * every painting at its next pass. A closed window hides at once and deletes itself as soon
 * as its painting has returned.
 */
class TErrorsForm : public QWidget
{
    Q_OBJECT

public:
    /**
     * A new window reading source, placed on the screen beside the main window, or cascaded
     * from it (and from the errors windows already shown) where there is no room beside it;
     * centred on the screen without a main window.
     */
    explicit TErrorsForm(ErrorsSource &source, const QWidget *mainWindow = nullptr);
    ~TErrorsForm() override;

    /** Creates one more window, shows it and leaves it to itself. */
    static TErrorsForm *open(ErrorsSource &source, const QWidget *mainWindow);
    /** Closes every errors window. */
    static void closeAll();
    /**
     * The errors window opened last of the open ones that show every present point of their
     * source's run (or are about to paint them), or nullptr.
     */
    static TErrorsForm *newestShowingPresentPoints();
    /** Tells every errors window that a new run has begun, so the earlier ones say so. */
    static void noteNewRun();
    /** Every open window of an earlier run shows the present run, keeping its zoom and centre. */
    static void followNewRun();

    /** The caption's addition on a window whose points are of an earlier run. */
    static const QString EarlierRunSuffix;

    /** The zoom at which showPixel() shows a pixel: the track bar's largest. */
    static constexpr int PixelZoom = ZoomModel::MaximumPercent;

    bool isPainting() const { return m_painting; }
    /** Whether this window shows, or is about to paint, every point its source holds now. */
    bool showsPresentPoints() const;

    /**
     * Centres the view on a pixel at PixelZoom, the track bar moved there too, and outlines
     * the pixel until the next click. Before the picture is loaded, this happens as soon as
     * it is.
     */
    void showPixel(QPoint pixel);

signals:
    /** The picture is about to load; the window stands drawn, saying that it loads. */
    void pictureLoading();
    /** The painting is about to pass through the event loop after point pointIndex. */
    void paintingPass(qsizetype pointIndex);
    /** The painting has returned, having painted everything, failed or been closed. */
    void paintingFinished();
    /**
     * The painted points are marked: their index for the markers, made beside the event loop
     * after the painting, is in place.
     */
    void faultMarkersReady();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void createControls();
    void FormCreate();
    void TrackBarChange();
    void UlozitJakoClick();

    /** Centres the next (or previous) point of the list, in list order, at the present zoom. */
    void showNextError();
    void showPreviousError();
    /**
     * Loads and paints the source's present points afresh (F5), keeping zoom and centre; a
     * window still painting does so once its painting has returned.
     */
    void showNewRun();
    void fitToWindow();
    void showActualSize();
    void zoomIn();
    void zoomOut();
    /** Asks for a column and row and centres that pixel at the present zoom. */
    void goToPixel();

    /** Whether the points this window painted are of a run before the source's present one. */
    bool isOfEarlierRun() const;

    void handleDrawErrors();
    void drawErrors();
    bool isExposed() const;
    void takePoints();
    bool loadPicture(QString &error);
    void paintPoints();
    void setProgressRange(qsizetype count);
    void paintPoint(ImageBox::PictureEdit &edit, const ErrorPoint &point);
    void passThroughEventLoop(qsizetype pointIndex);
    void showZoom(int percent);
    void showZoomInCaption(int percent);
    void updateCaption();
    void showZoomTip(int position);
    void showContextMenu(const QPoint &viewportPosition);
    void centreOnPixel(QPoint pixel);
    void stepToPoint(int direction);
    void zoomAtPoint(int notches, QPointF viewPoint);
    void showPixelTip(const QPoint &viewportPosition, const QPoint &globalPosition);
    void showPointerStatus(const QPoint &viewportPosition);
    void refreshPointerStatus();
    void showStep();
    void stepFromPixel(QPoint pixel);
    void showLoading();
    int statusBarHeight() const;
    QString faultKindsAt(QPoint pixel);
    void createStatusBar();
    void restoreView();
    int fitZoom() const;
    void prepareFitFrame();
    void markPaintedPoints();
    QAction *addShortcutCommand(
        const char *name, const QString &caption, QKeySequence key, void (TErrorsForm::*handler)());

    ErrorsSource &m_source;
    ImageBox *Obrazek = nullptr;
    QSlider *TrackBar = nullptr;
    QProgressBar *Ukazatel = nullptr;
    QMenu *PravyStisk = nullptr;
    QAction *UlozitJako = nullptr;
    QStatusBar *m_statusBar = nullptr;
    QLabel *m_pointerText = nullptr;
    QLabel *m_stepText = nullptr;
    QPushButton *m_newRunButton = nullptr;
    QString m_saveName = QStringLiteral("Errors.bmp");
    bool m_painting = false;
    bool m_closed = false;
    bool m_pictureLoaded = false;
    bool m_loadFailed = false;
    /** The painting waits until the window stands drawn on screen. */
    bool m_paintWhenExposed = false;
    std::optional<QPoint> m_pendingPixel;
    /** The points this window paints, and the run they came from, once the painting began. */
    ErrorPointList m_points;
    std::optional<int> m_run;
    /** The zoom the caption shows, once the track bar has been moved. */
    std::optional<int> m_captionZoom;
    /** The point that stepping reached last; -1 before the first step. */
    qsizetype m_pointIndex = -1;
    int m_serial = 0;
    /** The points as painted, in their colours, until they are indexed for the markers. */
    std::vector<FaultMarker> m_painted;
    /** A reload asked for during the painting waits for its end. */
    bool m_reloadAfterPainting = false;
    /** The picture point at the view's centre to restore after a reload. */
    std::optional<QPointF> m_restoreCentre;
    PixelProbe m_probe;
    /** The zoom; the track bar and the picture box follow it. */
    ZoomModel m_zoom;
    /** Where the pointer stands over the picture box's viewport, while it does. */
    std::optional<QPoint> m_pointerPosition;
    /** Indexes the painted points for the markers; last, so that it ends first. */
    BackgroundJob m_markerIndexing;
};

} // namespace mapvet
