#pragma once

#include "check/RunSummary.h"
#include "repair/ColourSuggestions.h"

#include <QAbstractTableModel>
#include <QPoint>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QAction;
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
    enum Column {
        Kind,
        TerrainColour,
        TerrainGroup,
        AltitudeColour,
        AltitudeType,
        Pixels,
        First,
        Suggestion
    };
    static constexpr int ColumnCount = Suggestion + 1;
    /** The columns a copy of rows holds: all but the suggestions. */
    static constexpr int CopiedColumnCount = First + 1;
    static constexpr int SortRole = Qt::UserRole;

    /**
     * With the run's defined colours the last column names the nearest defined colour of each
     * faulty side, and its tooltip all suggestions; without, it stays empty.
     */
    explicit SummaryModel(std::vector<SummaryRow> rows, QObject *parent = nullptr,
        std::shared_ptr<const RunDefinitions> definitions = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    const SummaryRow &row(int row) const { return m_rows[std::size_t(row)]; }
    const RowSuggestions &suggestions(int row) const { return m_suggestions[std::size_t(row)]; }
    const std::shared_ptr<const RunDefinitions> &definitions() const { return m_definitions; }

private:
    QString text(int row, int column) const;
    QVariant sortValue(int row, int column) const;
    QString suggestionsToolTip(int row) const;

    std::vector<SummaryRow> m_rows;
    std::shared_ptr<const RunDefinitions> m_definitions;
    std::vector<RowSuggestions> m_suggestions;
};

/**
 * A modeless window with the summary of a run as a sortable table (a click on a heading
 * sorts by that column), taken when the window opens; most pixels first at the start.
 * Ctrl+C copies the selected rows as tab-separated text; a double-click or "Show on map" asks
 * for a row's first pixel to be shown. "Replace colour…" writes a copy of a bitmap of the run
 * with a faulty colour of the current row replaced. Deletes itself when closed.
 */
class SummaryWindow : public QWidget
{
    Q_OBJECT

public:
    SummaryWindow(std::vector<SummaryRow> rows, QWidget *parent);
    /**
     * The summary of a run, with what "Replace colour…" needs: the run's bitmaps, defined
     * colours and checked rectangle.
     */
    SummaryWindow(const RunSummary &summary, QWidget *parent);

    QTableView *table() const { return m_table; }
    /** The selected rows in the order shown, cells joined by tabs, rows by newlines. */
    QString selectedRowsText() const;
    void copySelectedRows() const;

signals:
    void pixelRequested(QPoint pixel);

private:
    SummaryWindow(std::vector<SummaryRow> rows, std::shared_ptr<const RunDefinitions> definitions,
        QWidget *parent);
    void showRowOnMap(const QModelIndex &viewIndex);
    void showCurrentRowOnMap();
    void replaceColourOfCurrentRow();
    void replaceColour(int row);
    /** What path is to the check (its terrain bitmap, …) when it is an input, else nothing. */
    QString inputRoleOf(const QString &path) const;
    void updateReplaceAction();
    int widthOfColumns() const;

    static constexpr int DefaultHeight = 320;

    SummaryModel *m_model = nullptr;
    QString m_terrainPath;
    QString m_altitudePath;
    QStringList m_definitionsFiles;
    std::optional<PixelArea> m_checkedArea;
    QAction *m_replaceColour = nullptr;
    QSortFilterProxyModel *m_sorted = nullptr;
    QTableView *m_table = nullptr;
};

} // namespace mapvet
