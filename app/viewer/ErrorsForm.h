#pragma once

#include <QEvent>
#include <QString>
#include <QWidget>

class QAction;
class QMenu;
class QProgressBar;
class QSlider;

namespace mapvet {

class ErrorPointList;
class ErrorsSource;
class ImageBox;
struct DelimitedFields;

/** The event an errors window posts to itself to start its painting once it stands on screen. */
inline constexpr QEvent::Type WM_DRAWERRORS = static_cast<QEvent::Type>(1325);

/**
 * The errors window: a top-level window without owner that stays on top. Once it stands on
 * screen it loads the terrain bitmap named by its source, paints every reported point in the
 * colour of its kind (passing through the event loop now and then, so everything stays
 * usable), and shows the picture in Obrazek, zoomed by TrackBar; "Save as" writes the
 * picture as a BMP file.
 *
 * It paints from a copy of the points taken when the painting begins. The source must stay
 * alive while a window paints; closeAll() ends every painting at its next pass.
 * A closed window hides at once and deletes itself as soon as its painting has returned.
 */
class TErrorsForm : public QWidget
{
    Q_OBJECT

public:
    /** A new window reading source, centred over centreOver (the screen when null). */
    explicit TErrorsForm(ErrorsSource &source, const QWidget *centreOver = nullptr);

    /** Creates one more window, shows it and leaves it to itself. */
    static TErrorsForm *open(ErrorsSource &source, const QWidget *mainWindow);
    /** Closes every errors window. */
    static void closeAll();

    bool isPainting() const { return m_painting; }

    void TrackBarChange();
    void UlozitJakoClick();

signals:
    /** The painting is about to pass through the event loop after point pointIndex. */
    void paintingPass(qsizetype pointIndex);
    /** The painting has returned, having painted everything, failed or been closed. */
    void paintingFinished();

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void createControls();
    void FormCreate();
    void handleDrawErrors();
    void drawErrors();
    bool loadPicture(QString &error);
    void paintPoints(const ErrorPointList &points);
    void paintPoint(const DelimitedFields &fields);
    void passThroughEventLoop(qsizetype pointIndex);
    void showZoomTip(int position);
    void showContextMenu(const QPoint &viewportPosition);

    ErrorsSource &m_source;
    ImageBox *Obrazek = nullptr;
    QSlider *TrackBar = nullptr;
    QProgressBar *Ukazatel = nullptr;
    QMenu *PravyStisk = nullptr;
    QAction *UlozitJako = nullptr;
    QString m_saveName = QStringLiteral("Errors.bmp");
    bool m_painting = false;
    bool m_closed = false;
};

} // namespace mapvet
