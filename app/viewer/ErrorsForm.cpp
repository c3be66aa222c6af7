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
#include <QMenu>
#include <QProgressBar>
#include <QScreen>
#include <QSlider>
#include <QStyle>
#include <QToolTip>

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

} // namespace

TErrorsForm::TErrorsForm(ErrorsSource &source, const QWidget *centreOver)
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint)
    , m_source(source)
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

    UlozitJako = new QAction(QStringLiteral("Save as"), this);
    UlozitJako->setObjectName(QStringLiteral("UlozitJako"));
    UlozitJako->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    UlozitJako->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(UlozitJako, &QAction::triggered, this, &TErrorsForm::UlozitJakoClick);
    Obrazek->addAction(UlozitJako);
    PravyStisk = new QMenu(this);
    PravyStisk->setObjectName(QStringLiteral("PravyStisk"));
    PravyStisk->addAction(UlozitJako);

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
