#pragma once

#include "check/RunSummary.h"

#include <QAbstractTableModel>
#include <QPoint>
#include <QWidget>

#include <vector>

class QSortFilterProxyModel;
class QTableView;

namespace mapvet {

/**
 * The rows of a run summary as a table: kind, terrain colour and group, altitude colour and
 * type, pixels, first pixel. Display texts in Qt::DisplayRole, and in SortRole values that
 * sort as numbers (colours by red, green, blue; first pixels in scan order). The other
 * colours' row shows its kind, pixels and first pixel only.
 */
class SummaryModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { Kind, TerrainColour, TerrainGroup, AltitudeColour, AltitudeType, Pixels, First };
    static constexpr int ColumnCount = First + 1;
    static constexpr int SortRole = Qt::UserRole;

    explicit SummaryModel(std::vector<SummaryRow> rows, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    const SummaryRow &row(int row) const { return m_rows[std::size_t(row)]; }

private:
    QString text(const SummaryRow &row, int column) const;
    QVariant sortValue(const SummaryRow &row, int column) const;

    std::vector<SummaryRow> m_rows;
};

/**
 * A modeless window with the summary of a run as a sortable table (a click on a heading
 * sorts by that column), taken when the window opens; most pixels first at the start.
 * Ctrl+C copies the selected rows as tab-separated text; a double-click or "Show on map" asks
 * for a row's first pixel to be shown. Deletes itself when closed.
 */
class SummaryWindow : public QWidget
{
    Q_OBJECT

public:
    SummaryWindow(std::vector<SummaryRow> rows, QWidget *parent);

    QTableView *table() const { return m_table; }
    /** The selected rows in the order shown, cells joined by tabs, rows by newlines. */
    QString selectedRowsText() const;
    void copySelectedRows() const;

signals:
    void pixelRequested(QPoint pixel);

private:
    void showRowOnMap(const QModelIndex &viewIndex);
    void showCurrentRowOnMap();

    SummaryModel *m_model = nullptr;
    QSortFilterProxyModel *m_sorted = nullptr;
    QTableView *m_table = nullptr;
};

} // namespace mapvet
