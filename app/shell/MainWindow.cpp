/*
 * Builds the main window by hand at fixed pixel positions: path fields with browse buttons,
 * rectangle fields, a map preset box, options, commands, two report lists with colour lists, and a
 * progress bar. LogsBinding receives the report lists, the bar and "Save log", and errors windows
 * read the terrain path, the colours and the points through MainWindowErrorsSource. "Check
 * bitmaps" runs a CheckRun through MainWindowCheckHost and then puts its result in the status bar;
 * CancelRequested, set by "Cancel" or by closing, is what the run polls. The Tools option watches
 * the input files and reruns the check once they settle, waiting while the window is busy. Each
 * path field keeps a state property that colours its text.
 */
#include "shell/MainWindow.h"

#include "accessories/ConverterForm.h"
#include "accessories/InfoForm.h"
#include "support/PathText.h"

#include "check/CheckRun.h"
#include "check/ErrorPointList.h"
#include "check/MapPresets.h"
#include "definitions/Definitions.h"
#include "services/Counts.h"
#include "services/Dialogs.h"
#include "services/MessageText.h"
#include "services/SafeCall.h"
#include "services/TimedDialogs.h"
#include "shell/ColorListBox.h"
#include "shell/LogsBinding.h"
#include "shell/MainWindowCheckHost.h"
#include "shell/PaintPacer.h"
#include "shell/PathDrops.h"
#include "shell/ReportListModel.h"
#include "shell/ReportListView.h"
#include "shell/ReportNavigation.h"
#include "shell/SettledFileWatcher.h"
#include "support/PathText.h"
#include "viewer/ErrorsForm.h"
#include "viewer/ErrorsSource.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>

#include <algorithm>
#include <optional>

namespace mapvet {

// Set by the constructor; the destructor clears it only while it still points at that window.
TForm1 *Form1 = nullptr;

namespace {

const QColor ValidPathColour(0, 128, 0);
const QColor InvalidPathColour(255, 0, 0);
// The same meaning, light enough to read on a dark window.
const QColor ValidPathColourOnDark(96, 208, 96);
const QColor InvalidPathColourOnDark(255, 112, 112);
// Each path field stores its PathState as an int under this property, so changeEvent can recolour
// it later.
const char *const PathStateProperty = "pathState";

// The control gets its parent at creation, and its geometry is in the parent's pixel coordinates.
template <typename Control> Control *place(QWidget *parent, const char *name, QRect geometry)
{
    auto *control = new Control(parent);
    control->setObjectName(QLatin1String(name));
    control->setGeometry(geometry);
    return control;
}

QLineEdit *placeEdit(QWidget *parent, const char *name, QRect geometry, const QString &text)
{
    auto *edit = place<QLineEdit>(parent, name, geometry);
    edit->setText(text);
    // Cursor at 0 so that a long path shows its start, not its end.
    edit->setCursorPosition(0);
    return edit;
}

template <typename Control>
Control *placeCaptioned(QWidget *parent, const char *name, QRect geometry, const QString &caption)
{
    auto *control = place<Control>(parent, name, geometry);
    control->setText(caption);
    return control;
}

bool isExistingFile(const QString &path)
{
    // Empty text never counts; folders and missing paths fail isFile.
    return !path.isEmpty() && QFileInfo(path).isFile();
}

/** The room a caption needs inside its control, beyond the text itself. */
int captionPadding(const QAbstractButton *button)
{
    // A check box needs room for its indicator, the spacing after it and 2 more pixels; other
    // buttons get 8.
    if (qobject_cast<const QCheckBox *>(button)) {
        const QStyle *style = button->style();
        return style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, button)
            + style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, button) + 2;
    }
    return 8;
}

bool captionsFit(const QWidget *window, const QFont &font)
{
    const QFontMetrics metrics(font);
    // Every button and check box on the window must fit, so a single caption that is too wide
    // rejects the size.
    const auto buttons = window->findChildren<QAbstractButton *>();
    return std::all_of(buttons.begin(), buttons.end(), [&](const QAbstractButton *button) {
        return metrics.horizontalAdvance(button->text()) + captionPadding(button)
            <= button->width();
    });
}

std::optional<QFont> largestFittingSize(const QWidget *window, QFont font)
{
    // Tries 11 down to 8 pixels and returns the first size that fits. If even 8 does not fit, the
    // result is empty and the caller tries the next family.
    for (int pixels = 11; pixels >= 8; --pixels) {
        font.setPixelSize(pixels);
        if (captionsFit(window, font))
            return font;
    }
    return std::nullopt;
}

} // namespace

bool FileOpenDialog::execute(QWidget *parent)
{
    // An empty result means the dialog was cancelled, and fileName keeps the last choice, which is
    // also where the next browse starts.
    const QString chosen = Dialogs::current().openFile(parent, title, filter, fileName);
    if (chosen.isEmpty())
        return false;
    fileName = chosen;
    return true;
}

namespace {

/** What an errors window reads of the main window: the terrain path, the colours, the points. */
class MainWindowErrorsSource : public ErrorsSource
{
public:
    // Holds references and reads the colour lists at each call, so an errors window sees the
    // current selection.
    MainWindowErrorsSource(
        TForm1 &form, const ColorListBox &unmatchedColours, const ColorListBox &criticalColours)
        : m_form(form)
        , m_unmatchedColours(unmatchedColours)
        , m_criticalColours(criticalColours)
    {
    }

    QString terrainPath() const override { return textFromPath(m_form.terrainPath()); }
    std::int32_t unmatchedColour() const override { return m_unmatchedColours.selectedColour(); }
    std::int32_t criticalColour() const override { return m_criticalColours.selectedColour(); }
    const ErrorPointList *errorPoints() const override { return m_form.errorPoints(); }
    const RunSummary *runSummary() const override { return m_form.runSummary(); }
    int runNumber() const override { return m_form.runNumber(); }

private:
    TForm1 &m_form;
    const ColorListBox &m_unmatchedColours;
    const ColorListBox &m_criticalColours;
};

} // namespace

TForm1::TForm1(QWidget *parent)
    : QMainWindow(parent)
{
    Form1 = this;
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromUtf8(ApplicationTitle));
    // The frame offers minimise and close but no maximise, which fits the fixed client size.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
        | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint
        | Qt::MSWindowsFixedSizeDialogHint);

    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(ClientWidth, ClientHeight);
    setCentralWidget(client);
    createMenu();
    createControls(client);
    // Built after createControls, because it needs the colour lists, and the logs binding needs
    // the bar and "Save log".
    m_errorsSource
        = std::make_unique<MainWindowErrorsSource>(*this, *ColorListBox1, *ColorListBox2);
    m_logs = std::make_unique<LogsBinding>(
        this, m_unmatchedReports, m_criticalReports, PBar, m_saveLogButton);
    // Font fitting needs the controls' final widths, and it must come before the group frames,
    // whose style reads the font height.
    useFittingFont();
    frameGroupsBehindTheirTitles();
    setTabOrder();
    nameControlsForAccessibility();
    connectHandlers();
    createFixLoop();
    new ReportNavigation(*this, { Memo, CritMemo }, *m_errorsSource);
    new PaintPacer(this);
    new PathDrops(*this, { Edit1, Edit2, Edit3 });
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    Open1 = { tr("Načtení obrázku TERRAIN.BMP"), tr("Bitmaps (*.bmp)"), QString() };
    Open2 = { tr("Načtení obrázku ALTITUDE.BMP"), tr("Bitmaps (*.bmp)"), QString() };

    // FormCreate clears the percent label and makes the point list, so it must follow
    // createControls.
    FormCreate();

    adjustSize();
    // Centred on the primary screen's free area; with no screen, the window keeps its default
    // position.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Edit2 is first in the tab order as well.
    Edit2->setFocus();
}

TForm1::~TForm1()
{
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::createControls(QWidget *client)
{
    createPathFields(client);
    createRectangle(client);
    createOptionsAndCommands(client);
    createReportLists(client);

    PBar = place<QProgressBar>(client, "PBar", { 1, 404, 553, 16 });
    PBar->setRange(0, 100);
    PBar->setValue(0);
    PBar->setTextVisible(false);
    PBar->setFocusPolicy(Qt::NoFocus);
    m_percentLabel = placeCaptioned<QLabel>(
        client, "TextProcenta", { 560, 404, 29, 13 }, QStringLiteral("0%"));
}

void TForm1::createPathFields(QWidget *client)
{
    Edit2 = placeEdit(client, "Edit2", { 0, 0, 306, 21 }, tr("Path to altitude.bmp"));
    m_browseAltitude
        = placeCaptioned<QPushButton>(client, "TlLoad2", { 312, 2, 26, 18 }, QStringLiteral("..."));
    Edit1 = placeEdit(client, "Edit1", { 0, 46, 306, 21 }, tr("Path to terrain.bmp"));
    m_browseTerrain = placeCaptioned<QPushButton>(
        client, "TlLoad1", { 312, 48, 26, 18 }, QStringLiteral("..."));
    Edit3
        = placeEdit(client, "Edit3", { 0, 91, 306, 21 }, tr("Path to altitude.xml a terrain.xml"));
    m_browseDefinitions = placeCaptioned<QPushButton>(
        client, "TlLoad3", { 312, 93, 26, 18 }, QStringLiteral("..."));
    // All three fields start Unset, so changeEvent leaves them uncoloured until their text first
    // changes.
    for (QLineEdit *field : { Edit1, Edit2, Edit3 })
        field->setProperty(PathStateProperty, static_cast<int>(PathState::Unset));
}

void TForm1::createRectangle(QWidget *client)
{
    Label3 = placeCaptioned<QLabel>(client, "Label3", { 352, 11, 12, 13 }, QStringLiteral("X1"));
    m_x1Field = placeEdit(client, "HodnotaX1", { 368, 3, 41, 21 }, QStringLiteral("0"));
    Label1 = placeCaptioned<QLabel>(client, "Label1", { 416, 8, 7, 13 }, QStringLiteral("X"));
    m_y1Field = placeEdit(client, "HodnotaY1", { 432, 3, 41, 21 }, QStringLiteral("0"));
    Label4 = placeCaptioned<QLabel>(client, "Label4", { 480, 11, 12, 13 }, QStringLiteral("Y1"));
    Label5 = placeCaptioned<QLabel>(client, "Label5", { 352, 35, 12, 13 }, QStringLiteral("X2"));
    m_x2Field = placeEdit(client, "HodnotaX2", { 368, 27, 41, 21 }, QStringLiteral("0"));
    Label2 = placeCaptioned<QLabel>(client, "Label2", { 416, 24, 7, 13 }, QStringLiteral("X"));
    m_y2Field = placeEdit(client, "HodnotaY2", { 432, 27, 41, 21 }, QStringLiteral("0"));
    Label6 = placeCaptioned<QLabel>(client, "Label6", { 480, 35, 12, 13 }, QStringLiteral("Y2"));
    // The two "X" separators between the fields are made bold.
    for (QLabel *separator : { Label1, Label2 }) {
        QFont bold = separator->font();
        bold.setBold(true);
        separator->setFont(bold);
    }

    m_mapSizeBox = place<QComboBox>(client, "VyberMapy", { 352, 98, 241, 21 });
    m_mapSizeBox->setEditable(true);
    // Typed text must never pick or add an item: no insertion, no completion, no matching.
    m_mapSizeBox->setInsertPolicy(QComboBox::NoInsert);
    m_mapSizeBox->setDuplicatesEnabled(true);
    m_mapSizeBox->setCompleter(nullptr);
    // These disconnects remove the combo box's own reactions to Enter and to loss of focus.
    disconnect(m_mapSizeBox->lineEdit(), &QLineEdit::returnPressed, m_mapSizeBox, nullptr);
    disconnect(m_mapSizeBox->lineEdit(), &QLineEdit::editingFinished, m_mapSizeBox, nullptr);
    for (const MapPreset &preset : MapPresets)
        m_mapSizeBox->addItem(QString::fromUtf8(preset.text));
    // Index -1 shows no preset, and the edit text becomes a prompt. A preset takes effect only
    // through VyberMapyClick.
    m_mapSizeBox->setCurrentIndex(-1);
    m_mapSizeBox->setEditText(tr("Select map size to check ..."));
}

void TForm1::createOptionsAndCommands(QWidget *client)
{
    CheckGroups = placeCaptioned<QCheckBox>(
        client, "CheckGroups", { 352, 48, 153, 17 }, tr("Check unmatched groups"));
    AutoScroll
        = placeCaptioned<QCheckBox>(client, "AutoScroll", { 352, 64, 97, 17 }, tr("Autoscroll"));
    RockAsMountain = placeCaptioned<QCheckBox>(
        client, "RockAsMountain", { 352, 80, 119, 17 }, tr("Rock as Mountain"));

    m_checkButton = placeCaptioned<QPushButton>(
        client, "TlZkontrolovat", { 512, 8, 75, 25 }, tr("Check bitmaps"));
    // Shares the check button's geometry; showCommands shows only one of the two at a time.
    m_cancelButton
        = placeCaptioned<QPushButton>(client, "TlStorno", { 512, 8, 75, 25 }, tr("Cancel"));
    m_cancelButton->hide();
    m_saveLogButton
        = placeCaptioned<QPushButton>(client, "TlLog", { 512, 40, 75, 25 }, tr("Save log"));
    // Both stay off until showCommands sees a finished run.
    m_saveLogButton->setEnabled(false);
    m_showErrorsButton = placeCaptioned<QPushButton>(
        client, "ShowErrorsTl", { 512, 72, 75, 25 }, tr("Show errors"));
    m_showErrorsButton->setEnabled(false);
}

void TForm1::createReportLists(QWidget *client)
{
    GroupBox1 = place<QGroupBox>(client, "GroupBox1", { 0, 118, 593, 138 });
    GroupBox1->setTitle(tr(" Unmatched group types : "));
    Label7 = placeCaptioned<QLabel>(GroupBox1, "Label7", { 439, 13, 32, 13 }, tr("Color :"));
    ColorListBox1 = place<ColorListBox>(GroupBox1, "ColorListBox1", { 439, 32, 148, 97 });
    GroupBox2 = place<QGroupBox>(client, "GroupBox2", { 0, 262, 593, 136 });
    GroupBox2->setTitle(tr(" Critical errors : "));
    Label8 = placeCaptioned<QLabel>(GroupBox2, "Label8", { 439, 12, 32, 13 }, tr("Color :"));
    ColorListBox2 = place<ColorListBox>(GroupBox2, "ColorListBox2", { 439, 31, 148, 97 });

    // The window owns both models; each view gets a raw pointer to its model.
    m_unmatchedModel = std::make_unique<ReportListModel>(m_unmatchedReports);
    m_criticalModel = std::make_unique<ReportListModel>(m_criticalReports);
    Memo = place<ReportListView>(client, "Memo", { 8, 134, 425, 113 });
    Memo->setModel(m_unmatchedModel.get());
    CritMemo = place<ReportListView>(client, "CritMemo", { 8, 277, 425, 113 });
    CritMemo->setModel(m_criticalModel.get());
}

void TForm1::createMenu()
{
    QMenuBar *MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    m_convertAction = MainMenu1->addAction(tr("Convert"));
    m_convertAction->setObjectName(QStringLiteral("Prevod1"));
    // The action is hidden but stays connected to Prevod1Click.
    m_convertAction->setVisible(false);
    Info1 = MainMenu1->addAction(tr("Info"));
    Info1->setObjectName(QStringLiteral("Info1"));
}

void TForm1::setTabOrder()
{
    // Each control is linked to the next one, from Edit2 through to the map size box.
    const QWidget *const order[] = { Edit2, Edit1, Edit3, m_x1Field, m_y1Field, m_x2Field,
        m_y2Field, CheckGroups, AutoScroll, m_checkButton, Memo, CritMemo, m_browseTerrain,
        m_browseAltitude, m_browseDefinitions, m_saveLogButton, ColorListBox1, ColorListBox2,
        m_cancelButton, RockAsMountain, m_showErrorsButton, m_mapSizeBox };
    for (std::size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(const_cast<QWidget *>(order[i - 1]), const_cast<QWidget *>(order[i]));
}

// Names for screen readers where a control's own text does not say what it is for.
void TForm1::nameControlsForAccessibility()
{
    Edit2->setAccessibleName(tr("Altitude bitmap"));
    m_browseAltitude->setAccessibleName(tr("Browse for the altitude bitmap"));
    Edit1->setAccessibleName(tr("Terrain bitmap"));
    m_browseTerrain->setAccessibleName(tr("Browse for the terrain bitmap"));
    Edit3->setAccessibleName(tr("Folder of Altitude.xml and Terrain.xml"));
    m_browseDefinitions->setAccessibleName(tr("Choose the folder of the definition files"));
    m_x1Field->setAccessibleName(tr("X1, first column"));
    m_y1Field->setAccessibleName(tr("Y1, first row"));
    m_x2Field->setAccessibleName(tr("X2, last column"));
    m_y2Field->setAccessibleName(tr("Y2, last row"));
    m_mapSizeBox->setAccessibleName(tr("Map size"));
    Memo->setAccessibleName(tr("Unmatched group types"));
    CritMemo->setAccessibleName(tr("Critical errors"));
    ColorListBox1->setAccessibleName(tr("Colour of unmatched points"));
    ColorListBox2->setAccessibleName(tr("Colour of critical points"));
    PBar->setAccessibleName(tr("Progress of the check"));
}

// Tahoma at 8 points where it is installed; elsewhere the largest size of a sans-serif
// face, up to the same height, at which every caption stays whole inside its control.
void TForm1::useFittingFont()
{
    // The families are tried in this order. The first installed family with a fitting size wins,
    // and if none fits, the window keeps its current font.
    const QStringList families { QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed"),
        QApplication::font().family() };
    for (const QString &family : families) {
        if (!QFontDatabase::hasFamily(family))
            continue;
        if (const std::optional<QFont> fitting = largestFittingSize(this, QFont(family))) {
            setFont(*fitting);
            break;
        }
    }
    // Labels take the width their caption needs, as they grow from their left edge.
    for (QLabel *label : findChildren<QLabel *>())
        label->resize(std::max(label->width(), label->sizeHint().width()), label->height());
}

// The frame's top line runs through the middle of the title, broken where the title stands,
// so that it passes above the "Color :" labels near the top of each box.
void TForm1::frameGroupsBehindTheirTitles()
{
    // A top margin of half the title height puts the border line through the title's middle, and
    // the title's window-coloured background breaks the line there.
    const int titleHeight = QFontMetrics(font()).height();
    const QString style = QStringLiteral(
        "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: %1px; }"
        "QGroupBox::title { subcontrol-origin: margin; left: 6px; background: palette(window); }")
                              .arg(titleHeight / 2);
    for (QGroupBox *box : { GroupBox1, GroupBox2 })
        box->setStyleSheet(style);
}

void TForm1::connectHandlers()
{
    connect(Edit1, &QLineEdit::textChanged, this, &TForm1::Edit1Change);
    connect(Edit2, &QLineEdit::textChanged, this, &TForm1::Edit2Change);
    connect(Edit3, &QLineEdit::textChanged, this, &TForm1::Edit3Change);
    connect(m_browseTerrain, &QPushButton::clicked, this, &TForm1::TlLoad1Click);
    connect(m_browseAltitude, &QPushButton::clicked, this, &TForm1::TlLoad2Click);
    connect(m_browseDefinitions, &QPushButton::clicked, this, &TForm1::TlLoad3Click);
    // activated fires only on a user's pick, not on setCurrentIndex.
    connect(m_mapSizeBox, &QComboBox::activated, this, &TForm1::VyberMapyClick);
    // Both appended rows and a reset of a list trigger the autoscroll.
    connect(m_unmatchedModel.get(), &QAbstractItemModel::rowsInserted, this, &TForm1::MemoChange);
    connect(m_unmatchedModel.get(), &QAbstractItemModel::modelReset, this, &TForm1::MemoChange);
    connect(
        m_criticalModel.get(), &QAbstractItemModel::rowsInserted, this, &TForm1::CritMemoChange);
    connect(m_criticalModel.get(), &QAbstractItemModel::modelReset, this, &TForm1::CritMemoChange);
    connect(m_cancelButton, &QPushButton::clicked, this, &TForm1::TlStornoClick);
    connect(m_checkButton, &QPushButton::clicked, this, &TForm1::TlZkontrolovatClick);
    connect(m_saveLogButton, &QPushButton::clicked, this, &TForm1::TlLogClick);
    connect(m_showErrorsButton, &QPushButton::clicked, this, &TForm1::ShowErrorsTlClick);
    connect(Info1, &QAction::triggered, this, &TForm1::Info1Click);
    connect(m_convertAction, &QAction::triggered, this, &TForm1::Prevod1Click);
}

PathState TForm1::pathState(const QLineEdit *field) const
{
    return static_cast<PathState>(field->property(PathStateProperty).toInt());
}

void TForm1::showPathState(QLineEdit *field, PathState state)
{
    field->setProperty(PathStateProperty, static_cast<int>(state));
    QPalette palette = field->palette();
    palette.setColor(QPalette::Text, pathColour(state));
    field->setPalette(palette);
}

QColor TForm1::pathColour(PathState state) const
{
    // Lightness runs from 0 to 255. A window of lightness 40 counts as dark, so a valid path gets
    // (96, 208, 96). Any state other than Valid gets the red.
    const bool dark = palette().color(QPalette::Window).lightness() < 128;
    if (state == PathState::Valid)
        return dark ? ValidPathColourOnDark : ValidPathColour;
    return dark ? InvalidPathColourOnDark : InvalidPathColour;
}

// A palette changed while the program runs (a dark theme chosen) recolours the tested fields.
void TForm1::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Edit3 is created last of the three fields, so once it is set, all of them exist.
    if (event->type() != QEvent::PaletteChange || !Edit3)
        return;
    for (QLineEdit *field : { Edit1, Edit2, Edit3 }) {
        if (const PathState state = pathState(field); state != PathState::Unset)
            showPathState(field, state);
    }
}

void TForm1::FormCreate()
{
    m_percentLabel->clear();
    CancelRequested = false;
    ErrorPoints = std::make_unique<ErrorPointList>();
}

void TForm1::FormClose()
{
    // After this, errorPoints() returns null.
    ErrorPoints.reset();
    // A run suspended in its pass through the event loop stops at its next poll.
    CancelRequested = true;
    // Closing asks nothing: the temporary logs of that run stay as they are.
    m_logs->windowClosing();
}

void TForm1::closeEvent(QCloseEvent *event)
{
    FormClose();
    // Closes every other visible top-level window before the main one goes.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window != this && window->isVisible())
            window->close();
    }
    event->accept();
    emit closed();
}

void TForm1::Edit1Change()
{
    showPathState(Edit1, isExistingFile(Edit1->text()) ? PathState::Valid : PathState::Invalid);
}

void TForm1::Edit2Change()
{
    showPathState(Edit2, isExistingFile(Edit2->text()) ? PathState::Valid : PathState::Invalid);
}

void TForm1::Edit3Change()
{
    // The tooltip says why a folder is red: a file missing, or two names for one file.
    const std::optional<Message> problem = definitionsFolderProblem(pathFromText(Edit3->text()));
    // The tooltip is empty when the folder passes, so a stale reason never stays on the field.
    Edit3->setToolTip(problem ? messageText(*problem) : QString());
    showPathState(Edit3, problem ? PathState::Invalid : PathState::Valid);
}

void TForm1::TlLoad1Click()
{
    browseBitmap(Open1, Edit1);
}

void TForm1::TlLoad2Click()
{
    browseBitmap(Open2, Edit2);
}

void TForm1::browseBitmap(FileOpenDialog &dialog, QLineEdit *field)
{
    if (dialog.execute(this))
        field->setText(dialog.fileName);
}

void TForm1::TlLoad3Click()
{
    // The folder chooser starts at the file system's root.
    const QString folder = Dialogs::current().chooseFolder(this, QDir::rootPath());
    if (!folder.isEmpty())
        Edit3->setText(folder);
}

void TForm1::VyberMapyClick(int index)
{
    // Rejects -1 and any index beyond the presets before indexing MapPresets.
    if (index < 0 || index >= static_cast<int>(MapPresets.size()))
        return;
    const MapPreset &preset = MapPresets[static_cast<std::size_t>(index)];
    m_x1Field->setText(QString::fromLatin1(preset.x1));
    m_y1Field->setText(QString::fromLatin1(preset.y1));
    m_x2Field->setText(QString::fromLatin1(preset.x2));
    m_y2Field->setText(QString::fromLatin1(preset.y2));
}

void TForm1::MemoChange()
{
    followEnd(Memo);
}

void TForm1::CritMemoChange()
{
    followEnd(CritMemo);
}

void TForm1::followEnd(ReportListView *list)
{
    if (AutoScroll->isChecked())
        list->scrollToBottom();
}

void TForm1::TlStornoClick()
{
    // The run polls this flag. Disabling the button makes further clicks do nothing until
    // showCommands enables it again.
    CancelRequested = true;
    m_cancelButton->setEnabled(false);
}

void TForm1::TlZkontrolovatClick()
{
    // The button is hidden while a run lasts; a click queued before that must not nest a run.
    if (m_running)
        return;
    // isBusy also reads this, so a re-check waits until the run is over.
    m_running = true;
    QElapsedTimer clock;
    clock.start();
    MainWindowCheckHost host(*this);
    CheckRun run(host);
    qint64 checkTime = 0;
    {
        // The merge prompt waits for the user; that time is not the check's.
        const TimedDialogs prompts;
        // safeCall catches what the run throws, so m_running is always reset afterwards.
        safeCall(this, [&run] { run.run(); });
        // For example, a 12 s run with 5 s spent at the merge prompt reports 7 s.
        checkTime = clock.elapsed() - prompts.waitedMilliseconds();
    }
    m_running = false;
    showRunResult(run, checkTime);
    // With "Re-check on save" on, an errors window is told to follow this run.
    if (m_recheckOnSave->isChecked())
        TErrorsForm::followNewRun();
}

void TForm1::TlLogClick()
{
    // isBusy reads this flag, so a re-check waits while the logs are written.
    m_savingLogs = true;
    m_logs->saveLogs();
    m_savingLogs = false;
}

void TForm1::ShowErrorsTlClick()
{
    TErrorsForm::open(*m_errorsSource, this);
}

void TForm1::Info1Click()
{
    TInfoForm::execute(this);
}

void TForm1::Prevod1Click()
{
    TForm2::execute(this);
}

std::filesystem::path TForm1::terrainPath() const
{
    return pathFromText(Edit1->text());
}

ErrorPointList *TForm1::errorPoints()
{
    return ErrorPoints.get();
}

// "Cancel" stands in the place of "Check bitmaps" until the scan ends; the options and
// "Save log" wait for the end of the run, the merge included; "Show errors" goes with the
// results: off while they are replaced, on after a run that recorded points. A refused run
// leaves "Save log" off and "Show errors" as the last run left it.
void TForm1::showCommands(RunMoment moment)
{
    // For example, at Started the check button is hidden, "Cancel" is shown, the options and "Save
    // log" are off, and "Show errors" is left unchanged.
    const bool scanning = moment == RunMoment::Started || moment == RunMoment::Scanning;
    const bool ended = moment == RunMoment::Refused || moment == RunMoment::Finished;
    m_checkButton->setVisible(!scanning);
    if (!scanning) {
        m_cancelButton->setEnabled(true);
        // The flag is cleared only once scanning ends, so a cancel asked for during the scan holds
        // until then.
        CancelRequested = false;
    }
    m_cancelButton->setVisible(scanning);
    CheckGroups->setEnabled(ended);
    m_saveLogButton->setEnabled(moment == RunMoment::Finished);
    if (moment == RunMoment::Scanning)
        m_showErrorsButton->setEnabled(false);
    if (moment == RunMoment::Finished)
        m_showErrorsButton->setEnabled(ErrorPoints && !ErrorPoints->isEmpty());
}

void TForm1::createFixLoop()
{
    auto *tools = menuBar()->addMenu(tr("Tools"));
    tools->setObjectName(QStringLiteral("ToolsMenu"));
    m_recheckOnSave = tools->addAction(tr("Re-check on save"));
    m_recheckOnSave->setObjectName(QStringLiteral("RecheckOnSave"));
    m_recheckOnSave->setCheckable(true);
    m_inputsWatcher = new SettledFileWatcher(this);
    m_inputsWatcher->setObjectName(QStringLiteral("InputsWatcher"));
    // A single 100 ms retry, restarted by recheckWhenIdle for as long as the window is busy.
    m_recheckRetry = new QTimer(this);
    m_recheckRetry->setObjectName(QStringLiteral("RecheckRetry"));
    m_recheckRetry->setSingleShot(true);
    m_recheckRetry->setInterval(100);
    connect(m_recheckOnSave, &QAction::toggled, this, &TForm1::watchInputs);
    for (QLineEdit *field : { Edit1, Edit2, Edit3 })
        connect(field, &QLineEdit::textChanged, this, [this] {
            if (m_recheckOnSave->isChecked())
                watchInputs();
        });
    connect(m_inputsWatcher, &SettledFileWatcher::settled, this, &TForm1::recheckWhenIdle);
    connect(m_recheckRetry, &QTimer::timeout, this, &TForm1::recheckWhenIdle);
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    statusBar()->setSizeGripEnabled(false);
}

/** The two bitmaps and both definitions files of the fields, while "Re-check on save" is on. */
void TForm1::watchInputs()
{
    QStringList files;
    if (m_recheckOnSave->isChecked()) {
        files << Edit1->text() << Edit2->text();
        // Both definitions files are looked up in the folder named in Edit3.
        for (const char *name : { AltitudeFileName, TerrainFileName })
            files << textFromPath(findDefinitionsFile(pathFromText(Edit3->text()), name).path);
    }
    // With the option off, the list is empty. A pending retry is stopped only when watch returns
    // true.
    if (m_inputsWatcher->watch(files))
        m_recheckRetry->stop();
}

// A save noticed during a run, a merge or a prompt waits for the next idle moment.
void TForm1::recheckWhenIdle()
{
    if (!m_recheckOnSave->isChecked())
        return;
    // While busy, the retry fires again in 100 ms, and this repeats until the window is idle.
    if (isBusy()) {
        m_recheckRetry->start();
        return;
    }
    TlZkontrolovatClick();
}

bool TForm1::isBusy() const
{
    // The window is busy during a run or a save, while a modal dialog or a popup is active, and
    // while the window is disabled.
    return m_running || m_savingLogs || QApplication::activeModalWidget()
        || QApplication::activePopupWidget() || !isEnabled();
}

// A menu's status tips borrow the status bar: an empty one, as the pointer leaves a command
// without a tip or the menu closes, gives it back to the run's result.
bool TForm1::event(QEvent *event)
{
    // A non-empty tip goes on to the base class, which shows it.
    if (event->type() == QEvent::StatusTip
        && static_cast<QStatusTipEvent *>(event)->tip().isEmpty()) {
        statusBar()->showMessage(m_runResult);
        return true;
    }
    return QMainWindow::event(event);
}

void TForm1::showRunResultLine(const QString &line)
{
    // Kept so that event() can restore this line after a menu's tip.
    m_runResult = line;
    statusBar()->showMessage(line);
}

void TForm1::showRunResult(const CheckRun &run, qint64 milliseconds)
{
    if (run.outcome() == CheckRun::Outcome::ValidationFailed) {
        showRunResultLine(tr("The check did not start."));
        return;
    }
    if (run.outcome() == CheckRun::Outcome::Stopped) {
        showRunResultLine(tr("The check stopped on an error."));
        return;
    }
    qsizetype critical = 0;
    qsizetype unmatched = 0;
    if (const ErrorPointList *points = errorPoints()) {
        // Every point that is not Unmatched counts as critical.
        for (qsizetype i = 0; i < points->count(); ++i)
            ++(points->at(i).kind == PointKind::Unmatched ? unmatched : critical);
    }
    // Two decimals in the user's locale; for example, 1234 ms gives "1.23", or "1,23" where a
    // comma is the decimal sign.
    const QString seconds = QLocale().toString(double(milliseconds) / 1000.0, 'f', 2);
    // For example, 2 critical points and no unmatched points give both counts: "2 critical lines,
    // 0 unmatched lines". pluralCount picks each phrase's plural form.
    const QString faults = critical + unmatched == 0
        ? tr("no faults")
        : tr("%1, %2").arg(
            tr("%1 critical lines", nullptr, pluralCount(critical)).arg(countText(critical)),
            tr("%1 unmatched lines", nullptr, pluralCount(unmatched)).arg(countText(unmatched)));
    const qint64 pixels = run.pixelsChecked();
    // Only the wording differs between a cancelled and a completed run. Both take the pixel count,
    // the seconds and the faults.
    const QString line = run.outcome() == CheckRun::Outcome::Cancelled
        ? tr("Cancelled after %1 pixels in %2 s: %3", nullptr, pluralCount(pixels))
        : tr("%1 pixels checked in %2 s: %3", nullptr, pluralCount(pixels));
    showRunResultLine(line.arg(countText(pixels), seconds, faults));
}

} // namespace mapvet
