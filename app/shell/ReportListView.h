#pragma once

#include <QAbstractScrollArea>
#include <QFontMetrics>
#include <QPoint>
#include <QPointer>

#include <algorithm>
#include <optional>

class QAbstractListModel;
class QAction;
class QItemSelectionModel;
class QMenu;

namespace mapvet {

/** The part of a line that a view draws, and where it starts, in pixels from the line's start. */
struct VisibleLinePart
{
    int x = 0;
    QString text;
};

/**
 * The part of line that covers pixels left..right of it, measured piece by piece: a long line
 * costs what shows of it, not its whole length. Pieces keep surrogate pairs together.
 */
VisibleLinePart visibleLinePart(
    const QString &line, const QFontMetrics &metrics, int left, int right);

/**
 * A read-only list of report lines, the display texts of a list model (a ReportListModel in
 * the main window), that stays fast at tens of millions of rows: rows share
 * one height, only the visible ones are laid out and painted, and the selection is held as
 * row ranges. Rows are picked by mouse and keyboard with the usual extended selection
 * (Shift for a range, Ctrl to toggle) and copied with Ctrl+C or "Copy" as newline-joined text.
 * A double-click on a pixel's line, or "Show on map" in the context menu, asks for that pixel
 * to be shown; "Summary…" asks for the run's summary.
 */
class ReportListView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    /** Copying more lines than this would build a clipboard text of gigabytes. */
    static constexpr int MaxCopiedLines = 1'000'000;

    explicit ReportListView(QWidget *parent = nullptr);

    void setModel(QAbstractListModel *model);
    QItemSelectionModel *selectionModel() const { return m_selection; }

    int rowCount() const;
    int rowHeight() const;
    /** The first row that the view shows. */
    int topRow() const;
    /** How many rows fit into the view. */
    int visibleRows() const;
    int currentRow() const { return m_current; }

    void scrollToBottom();
    /** The selected lines in row order, joined by newlines. */
    QString selectedText() const;
    /** Puts the selected lines on the clipboard (Ctrl+C, "Copy"). */
    void copySelection();
    /** Selects every line (Ctrl+A, "Select all"). */
    void selectAll();
    /** The pixel that a row reports, or nothing for a header or count line. */
    std::optional<QPoint> pixelOfRow(int row) const;

    QMenu *contextMenu() const { return m_contextMenu; }

signals:
    /** The user asked to see the pixel of a report line. */
    void pixelRequested(QPoint pixel);
    void summaryRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void rowsChanged();
    void modelReset();
    void updateScrollRanges();
    void widenToVisibleRows();
    int rowAt(int y) const;
    int selectedRowCount() const;
    void pickRow(int row, Qt::KeyboardModifiers modifiers);
    void selectRange(int from, int to);
    bool isSelected(int row) const;
    int keyTargetRow(int key) const;
    void createContextMenu();
    void showMenuRowOnMap();
    void requestPixelOfRow(int row);
    QString lineText(int row) const;

    // The window may let the model go before its views.
    QPointer<QAbstractListModel> m_model;
    QItemSelectionModel *m_selection = nullptr;
    int m_current = -1;
    int m_anchor = -1;
    int m_widestLine = 0;
    /** Rows first..last whose width m_widestLine covers; empty when last < first. */
    struct RowRange
    {
        int first = 0;
        int last = -1;

        bool contains(int row) const { return row >= first && row <= last; }
        /** The union when the two touch, else the new rows alone. */
        RowRange joinedWith(int from, int to) const
        {
            if (from > to)
                return *this;
            if (last < first || from > last + 1 || to < first - 1)
                return { from, to };
            return { std::min(first, from), std::max(last, to) };
        }
    };
    RowRange m_measuredRows;
    QMenu *m_contextMenu = nullptr;
    QAction *m_showOnMap = nullptr;
    QAction *m_copy = nullptr;
    QAction *m_selectAll = nullptr;
    /** The row the context menu was opened on. */
    int m_menuRow = -1;
};

} // namespace mapvet
