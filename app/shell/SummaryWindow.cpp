#include "shell/SummaryWindow.h"

#include "shell/Dialogs.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

#include <map>

namespace mapvet {

namespace {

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
    const auto value = static_cast<std::uint32_t>(colour);
    return qint64(value & 0xFFu) << 16 | qint64((value >> 8) & 0xFFu) << 8
        | ((value >> 16) & 0xFFu);
}

/** Rows first, then columns, as the run scans. */
qint64 scanOrder(ReportPixel pixel)
{
    return qint64(pixel.y) * (qint64(1) << 32) + (qint64(pixel.x) - INT32_MIN);
}

const char *const Headings[SummaryModel::ColumnCount]
    = { "Kind", "Terrain", "Terrain group", "Altitude", "Altitude type", "Pixels", "First pixel" };

} // namespace

SummaryModel::SummaryModel(std::vector<SummaryRow> rows, QObject *parent)
    : QAbstractTableModel(parent)
    , m_rows(std::move(rows))
{
}

int SummaryModel::rowCount(const QModelIndex &parent) const
{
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
    const SummaryRow &summaryRow = row(index.row());
    if (role == Qt::DisplayRole)
        return text(summaryRow, index.column());
    if (role == SortRole)
        return sortValue(summaryRow, index.column());
    if (role == Qt::TextAlignmentRole && index.column() == Pixels)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant SummaryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0
        && section < ColumnCount)
        return QString::fromLatin1(Headings[section]);
    return QAbstractTableModel::headerData(section, orientation, role);
}

QString SummaryModel::text(const SummaryRow &row, int column) const
{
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
        return QString::number(row.pixels);
    case First:
        return QStringLiteral("%1, %2").arg(row.first.x).arg(row.first.y);
    }
    return {};
}

QVariant SummaryModel::sortValue(const SummaryRow &row, int column) const
{
    switch (column) {
    case TerrainColour:
        return row.otherColours ? qint64(-1) : colourOrder(row.terrainColour);
    case AltitudeColour:
        return row.otherColours ? qint64(-1) : colourOrder(row.altitudeColour);
    case Pixels:
        return qint64(row.pixels);
    case First:
        return scanOrder(row.first);
    default:
        return text(row, column);
    }
}

SummaryWindow::SummaryWindow(std::vector<SummaryRow> rows, QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("SummaryWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromUtf8(ApplicationTitle) + QStringLiteral(" - Summary"));

    m_model = new SummaryModel(std::move(rows), this);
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
    m_table->resizeColumnsToContents();
    connect(m_table, &QAbstractItemView::doubleClicked, this, &SummaryWindow::showRowOnMap);

    auto *showOnMap = new QAction(QStringLiteral("Show on map"), m_table);
    showOnMap->setObjectName(QStringLiteral("ShowOnMap"));
    connect(showOnMap, &QAction::triggered, this, &SummaryWindow::showCurrentRowOnMap);
    auto *copy = new QAction(QStringLiteral("Copy"), m_table);
    copy->setObjectName(QStringLiteral("Copy"));
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, &SummaryWindow::copySelectedRows);
    m_table->addActions({ showOnMap, copy });
    m_table->setContextMenuPolicy(Qt::ActionsContextMenu);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_table);
    resize(640, 320);
}

QString SummaryWindow::selectedRowsText() const
{
    std::map<int, QString> lines;
    for (const QModelIndex &index : m_table->selectionModel()->selectedRows()) {
        QStringList cells;
        for (int column = 0; column < SummaryModel::ColumnCount; ++column)
            cells << m_sorted->index(index.row(), column).data().toString();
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
    const ReportPixel first = m_model->row(m_sorted->mapToSource(viewIndex).row()).first;
    emit pixelRequested(QPoint(first.x, first.y));
}

void SummaryWindow::showCurrentRowOnMap()
{
    showRowOnMap(m_table->currentIndex());
}

} // namespace mapvet
