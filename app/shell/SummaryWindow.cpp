/*
 * Shows a run's summary rows as a table whose model gives display, sort and tooltip values, sorted
 * through a QSortFilterProxyModel by the sort role. The nearest defined colours of each row are
 * worked out once in the model's constructor, only when definitions are given. The window maps
 * view rows back to model rows through the proxy for "Show on map", copying and "Replace colour…";
 * the last opens ReplaceColourDialog, asks for a target file, confirms any overwrite and writes a
 * repaired copy of the terrain or altitude bitmap. A summary window deletes itself when closed.
 */
#include "shell/SummaryWindow.h"

#include "services/Counts.h"
#include "services/Dialogs.h"
#include "services/MessageText.h"
#include "services/SafeCall.h"
#include "services/WindowPlacement.h"
#include "shell/ReplaceColourDialog.h"
#include "support/PathText.h"

#include "colour/ColourValue.h"
#include "files/FileIdentity.h"
#include "repair/ColourReplacement.h"
#include "support/PathText.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace mapvet {

namespace {

// The bytes are read as UTF-8.
QString fromBytes(std::string_view bytes)
{
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

QString colourText(std::int32_t colour)
{
    std::string text;
    appendColourComponents(text, colour);
    return fromBytes(text);
}

/** Red, then green, then blue, as one number. */
qint64 colourOrder(std::int32_t colour)
{
    const ColourComponents components = colourComponents(colour);
    // Red 1, green 2, blue 3 give 65536 + 512 + 3 = 66051.
    return qint64(components.red) << 16 | qint64(components.green) << 8 | components.blue;
}

/** Rows first, then columns, as the run scans. */
qint64 scanOrder(ReportPixel pixel)
{
    // y goes to the high part and x is shifted by -INT32_MIN into 0..2^32-1, so a row's negative x
    // sort before its positive ones: (5, 2) gives 2 * 2^32 + 5 + 2^31.
    return qint64(pixel.y) * (qint64(1) << 32) + (qint64(pixel.x) - INT32_MIN);
}

// Indexed by column, so the order follows the column numbers; the texts are marked for translation
// here and translated by tr in headerData.
const char *const Headings[SummaryModel::ColumnCount]
    = { QT_TRANSLATE_NOOP("mapvet::SummaryModel", "Kind"),
          QT_TRANSLATE_NOOP("mapvet::SummaryModel", "Terrain"),
          QT_TRANSLATE_NOOP("mapvet::SummaryModel", "Terrain group"),
          QT_TRANSLATE_NOOP("mapvet::SummaryModel", "Altitude"),
          QT_TRANSLATE_NOOP("mapvet::SummaryModel", "Altitude type"),
          QT_TRANSLATE_NOOP("mapvet::SummaryModel", "Pixels"),
          QT_TRANSLATE_NOOP("mapvet::SummaryModel", "First pixel"),
          QT_TRANSLATE_NOOP("mapvet::SummaryModel", "Nearest defined (RGB distance)") };

QString fromBytes(const std::string &bytes)
{
    return fromBytes(std::string_view(bytes));
}

/** "<name>-fixed.bmp" beside the bitmap at path. */
QString fixedName(const QString &path)
{
    const QFileInfo file(path);
    // completeBaseName drops only the last suffix: "a.b.bmp" gives "a.b-fixed.bmp" in the same
    // folder.
    return file.dir().filePath(file.completeBaseName() + QStringLiteral("-fixed.bmp"));
}

/** The tooltip lines of one side's suggestions, or nothing. */
QStringList suggestionLines(const QString &side, const std::vector<ColourSuggestion> &suggestions)
{
    QStringList lines;
    // A side without suggestions adds no heading, so the tooltip shows only the sides that have
    // some.
    if (suggestions.empty())
        return lines;
    lines << side;
    for (const ColourSuggestion &suggestion : suggestions)
        lines << QStringLiteral("  ") + fromBytes(suggestionText(suggestion));
    return lines;
}

} // namespace

SummaryModel::SummaryModel(std::vector<SummaryRow> rows, QObject *parent,
    std::shared_ptr<const RunDefinitions> definitions)
    : QAbstractTableModel(parent)
    , m_rows(std::move(rows))
    , m_definitions(std::move(definitions))
{
    // Made once: the defined colours are few, but a row is drawn and sorted many times.
    m_suggestions.reserve(m_rows.size());
    // m_suggestions runs parallel to m_rows and is read by row index; without definitions each row
    // gets empty suggestions.
    for (const SummaryRow &row : m_rows)
        m_suggestions.push_back(
            m_definitions ? suggestionsFor(row, *m_definitions) : RowSuggestions {});
}

int SummaryModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: no item has children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int SummaryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SummaryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return text(index.row(), index.column());
    if (role == SortRole)
        return sortValue(index.row(), index.column());
    if (role == Qt::ToolTipRole && index.column() == Suggestion)
        return suggestionsToolTip(index.row());
    if (role == Qt::TextAlignmentRole && index.column() == Pixels)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant SummaryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Headings has one entry per column, so other sections go to the base class.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0
        && section < ColumnCount)
        return tr(Headings[section]);
    return QAbstractTableModel::headerData(section, orientation, role);
}

QString SummaryModel::text(int rowIndex, int column) const
{
    const SummaryRow &row = this->row(rowIndex);
    // The other colours' row has no colours nor names of its own.
    if (row.otherColours && column != Kind && column != Pixels && column != First)
        return {};
    switch (column) {
    case Kind:
        return fromBytes(summaryRowKindName(row));
    case TerrainColour:
        return colourText(row.terrainColour);
    case TerrainGroup:
        return fromBytes(row.terrainGroup);
    case AltitudeColour:
        return colourText(row.altitudeColour);
    case AltitudeType:
        return fromBytes(row.altitudeType);
    case Pixels:
        return countText(row.pixels);
    case First:
        // The first pixel as "x, y".
        return QStringLiteral("%1, %2").arg(row.first.x).arg(row.first.y);
    case Suggestion:
        return fromBytes(nearestSuggestionsText(suggestions(rowIndex)));
    }
    return {};
}

QString SummaryModel::suggestionsToolTip(int row) const
{
    const RowSuggestions &nearest = suggestions(row);
    const QStringList lines = suggestionLines(tr("Terrain:"), nearest.terrain)
        + suggestionLines(tr("Altitude:"), nearest.altitude);
    // No suggestions on either side gives no tooltip.
    if (lines.isEmpty())
        return {};
    return lines.join(QLatin1Char('\n')) + tr("\n(distance: Euclidean in R, G, B)");
}

QVariant SummaryModel::sortValue(int rowIndex, int column) const
{
    const SummaryRow &row = this->row(rowIndex);
    // Numbers sort as numbers: as text "10" would come before "9". Columns without a key of their
    // own sort by their text.
    switch (column) {
    case TerrainColour:
        // The other colours' row has no colour of its own, so it gets the fixed key -1 rather than
        // its unused colour field.
        return row.otherColours ? qint64(-1) : colourOrder(row.terrainColour);
    case AltitudeColour:
        return row.otherColours ? qint64(-1) : colourOrder(row.altitudeColour);
    case Pixels:
        return qint64(row.pixels);
    case First:
        return scanOrder(row.first);
    default:
        return text(rowIndex, column);
    }
}

// Without definitions the model has no suggestions, "Replace colour…" stays disabled and the input
// paths stay empty.
SummaryWindow::SummaryWindow(std::vector<SummaryRow> rows, QWidget *parent)
    : SummaryWindow(std::move(rows), nullptr, parent)
{
}

SummaryWindow::SummaryWindow(const RunSummary &summary, QWidget *parent)
    : SummaryWindow(summary.rows(), summary.definitions(), parent)
{
    // The input paths are kept as text for inputRoleOf and replaceColour.
    m_terrainPath = textFromPath(summary.terrainPath());
    m_altitudePath = textFromPath(summary.altitudePath());
    for (const std::filesystem::path &file : summary.definitionsFiles())
        m_definitionsFiles << textFromPath(file);
    m_checkedArea = summary.checkedArea();
}

SummaryWindow::SummaryWindow(std::vector<SummaryRow> rows,
    std::shared_ptr<const RunDefinitions> definitions, QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("SummaryWindow"));
    // Closing frees the window, so a pointer from openSummary is valid only while it is open.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromUtf8(ApplicationTitle) + tr(" - Summary"));

    m_model = new SummaryModel(std::move(rows), this, std::move(definitions));
    m_sorted = new QSortFilterProxyModel(this);
    m_sorted->setSourceModel(m_model);
    m_sorted->setSortRole(SummaryModel::SortRole);

    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("SummaryTable"));
    m_table->setModel(m_sorted);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    // Sorting is stable, so pixels descending keeps the summary's own order for ties.
    m_table->horizontalHeader()->setSortIndicator(SummaryModel::Pixels, Qt::DescendingOrder);
    m_table->setSortingEnabled(true);
    // Column widths are fixed before resize reads them in widthOfColumns.
    m_table->resizeColumnsToContents();
    connect(m_table, &QAbstractItemView::doubleClicked, this, &SummaryWindow::showRowOnMap);

    auto *showOnMap = new QAction(tr("Show on map"), m_table);
    showOnMap->setObjectName(QStringLiteral("ShowOnMap"));
    connect(showOnMap, &QAction::triggered, this, &SummaryWindow::showCurrentRowOnMap);
    auto *copy = new QAction(tr("Copy"), m_table);
    copy->setObjectName(QStringLiteral("Copy"));
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, &SummaryWindow::copySelectedRows);
    m_replaceColour = new QAction(tr("Replace colour…"), m_table);
    m_replaceColour->setObjectName(QStringLiteral("ReplaceColour"));
    connect(m_replaceColour, &QAction::triggered, this, &SummaryWindow::replaceColourOfCurrentRow);
    auto *selectAll = new QAction(tr("Select all"), m_table);
    selectAll->setObjectName(QStringLiteral("SelectAll"));
    selectAll->setShortcut(QKeySequence::SelectAll);
    selectAll->setShortcutContext(Qt::WidgetShortcut);
    connect(selectAll, &QAction::triggered, m_table, &QTableView::selectAll);
    // With ActionsContextMenu the context menu lists these actions in this order.
    m_table->addActions({ showOnMap, copy, selectAll, m_replaceColour });
    m_table->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Replacing needs a current row, so the action follows it.
    connect(m_table->selectionModel(), &QItemSelectionModel::currentChanged, this,
        &SummaryWindow::updateReplaceAction);
    updateReplaceAction();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_table);
    resize(widthOfColumns(), DefaultHeight);
}

// Wide enough for every column, as far as the screen allows: the last column names the
// nearest defined colours, the reason to open the summary.
int SummaryWindow::widthOfColumns() const
{
    // Columns 900 px, frames 2 * 2 and a 16 px scroll bar give 920; on a screen 1920 wide with a
    // 16 px frame that stays min(920, 1904) = 920.
    int width = 2 * m_table->frameWidth() + m_table->verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < SummaryModel::ColumnCount; ++column)
        width += m_table->columnWidth(column);
    const QScreen *shownOn = screen();
    if (!shownOn)
        return width;
    // A window not yet shown has no frame; its main window's tells how wide one is.
    const int frame = parentWidget() ? frameExtent(parentWidget()->window()).width() : 0;
    return std::min(width, shownOn->availableGeometry().width() - frame);
}

QString SummaryWindow::selectedRowsText() const
{
    // Keyed by view row so lines come out in the table's sorted order, not the order they were
    // selected.
    std::map<int, QString> lines;
    for (const QModelIndex &index : m_table->selectionModel()->selectedRows()) {
        QStringList cells;
        // Counts go without digit grouping, as a spreadsheet reads numbers.
        for (int column = 0; column < SummaryModel::CopiedColumnCount; ++column)
            cells << m_sorted->index(index.row(), column)
                         .data(column == SummaryModel::Pixels ? SummaryModel::SortRole
                                                              : Qt::DisplayRole)
                         .toString();
        // Cells are tab-separated, lines newline-separated.
        lines[index.row()] = cells.join(QLatin1Char('\t'));
    }
    QStringList text;
    for (const auto &[row, line] : lines)
        text << line;
    return text.join(QLatin1Char('\n'));
}

void SummaryWindow::copySelectedRows() const
{
    if (m_table->selectionModel()->hasSelection())
        QApplication::clipboard()->setText(selectedRowsText());
}

void SummaryWindow::showRowOnMap(const QModelIndex &viewIndex)
{
    if (!viewIndex.isValid())
        return;
    // The view row is mapped through the proxy to the model row, whose first pixel is asked for.
    const ReportPixel first = m_model->row(m_sorted->mapToSource(viewIndex).row()).first;
    emit pixelRequested(QPoint(first.x, first.y));
}

void SummaryWindow::showCurrentRowOnMap()
{
    showRowOnMap(m_table->currentIndex());
}

void SummaryWindow::updateReplaceAction()
{
    // Replacing needs the definitions and a current row.
    m_replaceColour->setEnabled(m_model->definitions() && m_table->currentIndex().isValid());
}

void SummaryWindow::replaceColourOfCurrentRow()
{
    const QModelIndex current = m_table->currentIndex();
    if (current.isValid() && m_model->definitions())
        safeCall(this, [&] { replaceColour(m_sorted->mapToSource(current).row()); });
}

QString SummaryWindow::inputRoleOf(const QString &path) const
{
    // Terrain at 0, altitude at 1 and definitions files from 2 on, matching the cases below;
    // indexOfSameFile gives -1 when the path is none of them.
    std::vector<std::filesystem::path> inputs { pathFromText(m_terrainPath),
        pathFromText(m_altitudePath) };
    for (const QString &file : m_definitionsFiles)
        inputs.push_back(pathFromText(file));
    switch (indexOfSameFile(pathFromText(path), inputs)) {
    case -1:
        return {};
    case 0:
        return tr("the terrain bitmap");
    case 1:
        return tr("the altitude bitmap");
    default:
        return tr("a definitions file");
    }
}

void SummaryWindow::replaceColour(int row)
{
    ReplaceColourDialog dialog(
        m_model->row(row), m_model->suggestions(row), *m_model->definitions(), m_checkedArea, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const ColourReplacementRequest request = dialog.request();
    // The request says which bitmap, terrain or altitude, is copied.
    const QString source = request.altitude ? m_altitudePath : m_terrainPath;
    Dialogs &dialogs = Dialogs::current();
    const QString target = dialogs.saveFile(
        this, tr("Save the repaired bitmap"), tr("Bitmaps (*.bmp)"), fixedName(source));
    if (target.isEmpty())
        return;
    // Writing over an input of the check asks with No as the default answer; any other existing
    // file gets the usual question.
    if (const QString input = inputRoleOf(target); !input.isEmpty()) {
        if (dialogs.confirm(this, tr("Confirm"),
                tr("%1 is %2, an input of the check. Replace it with the repaired copy?")
                    .arg(target, input),
                Dialogs::Answer::No)
            != Dialogs::Answer::Yes)
            return;
    } else if (QFileInfo::exists(target)) {
        if (dialogs.confirm(this, tr("Confirm"), tr("%1 already exists. Replace it?").arg(target))
            != Dialogs::Answer::Yes)
            return;
    }
    std::vector<ReplacedColour> replaced;
    try {
        replaced = writeRepairedCopy(pathFromText(source), pathFromText(target),
            replacingOne(request.from, request.to), request.area);
    } catch (const RepairError &refusal) {
        dialogs.showMessage(this, messageText(refusal.message()));
        return;
    }
    // One colour is replaced, so the first entry holds its pixel count; an empty result counts 0.
    const std::int64_t pixels = replaced.empty() ? 0 : replaced.front().pixels;
    dialogs.showMessage(this,
        tr("%1 pixels of %2 replaced by %3 in %4.", nullptr, pluralCount(pixels))
            .arg(countText(pixels), colourText(request.from), colourText(request.to), target));
}

} // namespace mapvet
